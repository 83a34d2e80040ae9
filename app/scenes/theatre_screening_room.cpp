/*
 * Builds a small private cinema: a closed box of slabs, a row of three chairs facing +z and a
 * screen just before the front wall. The helpers share one frame in metres, with the floor at y 0,
 * and add their pieces to a Scenery keyed by material. buildScreeningRoom makes the slabs and
 * chairs itself, lets the helpers fill the Scenery and then builds it. The shared theatre parts
 * follow, and the panels, lock control and clock come last because they work on what
 * makeTheatreParts returns.
 */
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/shapes.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "scenes/theatres.hpp"

#include <array>
#include <cmath>

namespace app::scenes {

using namespace engine;

namespace {

// Lends just its colour, to the side and back wall slabs; no scenery piece is filed under this
// material.
const Material kFabric{"WallFabric", {0.1f, 0.11f, 0.15f, 1.0f}};
const Material kAcoustic{"AcousticPanels", {0.16f, 0.17f, 0.23f, 1.0f}};
const Material kWalnut{"Walnut", {0.22f, 0.12f, 0.07f, 1.0f}};
const Material kRug{"Rug", {0.3f, 0.23f, 0.17f, 1.0f}};
const Material kSpeakers{"Speakers", {0.05f, 0.05f, 0.06f, 1.0f}};
const Material kDrivers{"SpeakerDrivers", {0.16f, 0.16f, 0.18f, 1.0f}};
const Material kLamps{"CeilingLights", {1.0f, 0.9f, 0.75f, 1.0f}};
const Material kShade{"LampShade", {0.75f, 0.62f, 0.45f, 1.0f}};
const std::array<Material, 4> kBooks{{{"BooksRed", {0.32f, 0.08f, 0.06f, 1.0f}},
                                      {"BooksGreen", {0.08f, 0.2f, 0.14f, 1.0f}},
                                      {"BooksBlue", {0.08f, 0.12f, 0.26f, 1.0f}},
                                      {"BooksCream", {0.45f, 0.4f, 0.3f, 1.0f}}}};

// Half extents to the walls' inner faces: the slabs are centred at 3.0 and 4.5 and are 0.1 thick,
// hence 2.95 and 4.45. The slabs in buildScreeningRoom use literal sizes, so change both together.
constexpr float kHalfWidth = 2.95f, kHalfDepth = 4.45f, kHeight = 3.2f;

// A deep club armchair, origin and facing as the theatre seats: a thick base, rolled arms and a tall
// back that leans a little.
std::shared_ptr<Mesh> clubChairMesh() {
    // The cushion's top lies at y 0 (-0.07 + 0.07), the origin makeSeatRows places at seat height.
    // The base reaches down to -0.66, which is 0.04 above the floor for a seat at 0.7.
    ShapeBuilder b;
    b.box({0.0f, -0.07f, 0.04f}, {0.54f, 0.14f, 0.56f});
    b.box({0.0f, -0.4f, 0.0f}, {0.8f, 0.52f, 0.72f});
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * 0.33f, -0.06f, 0.0f}, {0.14f, 0.5f, 0.72f});
        b.box({side * 0.33f, 0.2f, 0.0f}, {0.17f, 0.07f, 0.74f});
    }
    // One tilt serves both the back and the roll on top of it, so the two stay in line.
    const Quat lean = glm::angleAxis(glm::radians(-8.0f), kRight);
    b.box({0.0f, 0.27f, -0.3f}, {0.8f, 0.72f, 0.16f}, lean);
    b.box({0.0f, 0.64f, -0.33f}, {0.76f, 0.08f, 0.2f}, lean);
    return b.build();
}

// Fabric walls with a grid of acoustic panels, a walnut skirting and rail.
void walls(Scenery& scenery) {
    // Subtracting side times half a piece's thickness sets its outer face on the wall and lets it
    // stand into the room, on either side.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * kHalfWidth;
        scenery[kWalnut].box({x - side * 0.03f, 0.08f, 0.0f}, {0.06f, 0.16f, 2.0f * kHalfDepth});
        scenery[kWalnut].box({x - side * 0.04f, 0.95f, 0.0f}, {0.08f, 0.05f, 2.0f * kHalfDepth});
        // Gives five columns, at -3.3, -1.65, 0, 1.65 and 3.3; the bound of 3.5 leaves slack for
        // rounding in the summed steps. Panels 1.5 long leave gaps of 0.15.
        for (float z = -3.3f; z < 3.5f; z += 1.65f)
            for (float y : {1.55f, 2.55f})
                scenery[kAcoustic].box({x - side * 0.04f, y, z}, {0.08f, 0.86f, 1.5f});
    }
    scenery[kWalnut].box({0.0f, 0.08f, -kHalfDepth + 0.03f}, {2.0f * kHalfWidth, 0.16f, 0.06f});
    scenery[kWalnut].box({0.0f, kHeight - 0.06f, 0.0f}, {2.0f * kHalfWidth, 0.12f, 0.12f});
}

// Tall speakers either side of the screen, each with two drivers.
void speakers(Scenery& scenery, float screenZ) {
    for (float side : {-1.0f, 1.0f}) {
        // Half the 1.3 height, so the cabinet stands on the floor.
        const Vec3 at{side * 2.45f, 0.65f, screenZ - 0.3f};
        scenery[kSpeakers].box(at, {0.42f, 1.3f, 0.36f});
        // The cabinet's front is at -0.18, so a driver 0.02 thick centred at -0.185 sinks in by
        // 0.005 and stands out by 0.015, which avoids coplanar faces.
        scenery[kDrivers].box(at + Vec3(0.0f, 0.32f, -0.185f), {0.2f, 0.2f, 0.02f});
        scenery[kDrivers].box(at + Vec3(0.0f, -0.12f, -0.185f), {0.3f, 0.3f, 0.02f});
    }
}

// A walnut frame round the screen's black border, standing off the front wall.
void screenFrame(Scenery& scenery, engine::Vec3 centre, engine::Vec2 size) {
    const float border = 0.15f, width = 0.09f;
    // Distance from the centre to the middle of each bar. For a 3.6 by 2.0 screen it is 1.995 by
    // 1.195, which leaves 0.15 between the picture's edge and the walnut.
    const engine::Vec2 outer = size * 0.5f + border + width * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        // The horizontal bars are one width longer, 4.08 here, so they fill the corners; the
        // upright ones end inside them.
        scenery[kWalnut].box(centre + engine::Vec3(0.0f, side * outer.y, -0.08f),
                             {2.0f * outer.x + width, width, 0.06f});
        scenery[kWalnut].box(centre + engine::Vec3(side * outer.x, 0.0f, -0.08f),
                             {width, 2.0f * outer.y, 0.06f});
    }
}

// A shelf of books along the back wall, behind the chairs.
void bookshelf(Scenery& scenery) {
    const float z = -kHalfDepth + 0.18f;
    scenery[kWalnut].box({0.0f, 1.1f, z + 0.14f}, {3.6f, 2.2f, 0.04f});
    for (float y : {0.02f, 0.72f, 1.42f, 2.12f})
        scenery[kWalnut].box({0.0f, y + 0.02f, z}, {3.6f, 0.04f, 0.32f});
    for (float x : {-1.8f, -0.6f, 0.6f, 1.8f})
        scenery[kWalnut].box({x, 1.1f, z}, {0.04f, 2.2f, 0.32f});
    // Books of varied heights, in repeating colours.
    int n = 0;
    // n runs on from shelf to shelf, 39 steps each, so the shelves do not repeat the same pattern.
    for (float shelf : {0.04f, 0.74f, 1.44f})
        for (float x = -1.76f; x < 1.74f; x += 0.09f, ++n) {
            // The remainder is how far x lies past the last upright, which stand 1.2 apart from
            // -1.8. The first x, -1.76, is 0.04 past one and is skipped; the loop still advances
            // n.
            if (std::abs(std::fmod(x + 1.8f, 1.2f)) < 0.06f)
                continue;
            // The heights cycle through 0.42, 0.48, 0.54, 0.45 and 0.51, low enough to stay under
            // the next board.
            const float height = 0.42f + 0.12f * float((n * 7) % 5) / 4.0f;
            // The colour index cycles 0, 3, 2, 1. With five heights against four colours, a
            // pairing returns after 20 steps.
            scenery[kBooks[std::size_t(n * 3 % 4)]].box({x + 0.04f, shelf + height * 0.5f, z - 0.02f},
                                                        {0.07f, height, 0.24f});
        }
}

// Recessed lights in the ceiling, and a standing lamp in a front corner.
void lights(Scenery& scenery) {
    for (float z : {-2.5f, 0.0f, 2.5f})
        scenery[kLamps].box({0.0f, kHeight - 0.01f, z}, {0.5f, 0.02f, 0.5f});
    // The point on the floor where the lamp stands; its parts are offsets from it, so they move
    // together.
    const Vec3 lamp{-2.5f, 0.0f, 2.4f};
    scenery[kWalnut].box(lamp + Vec3(0.0f, 0.02f, 0.0f), {0.34f, 0.04f, 0.34f});
    scenery[kWalnut].prism(lamp + Vec3(0.0f, 0.75f, 0.0f), 0.02f, 1.5f, 6);
    scenery[kShade].prism(lamp + Vec3(0.0f, 1.55f, 0.0f), 0.22f, 0.32f, 12);
}

} // namespace

// A private room: three armchairs in one row, the viewer always in the middle one. The chairs are
// scenery, so there is nothing to choose and no change of seat.
void buildScreeningRoom(Engine& engine, const platform::Services& services, const Settings& settings) {
    const Colour wall = kFabric.colour, carpet{0.07f, 0.11f, 0.115f, 1.0f};
    Object& room = engine.createObject("Room");
    // Centred half its thickness down, so the walking surface is at y 0.
    makeSolid(engine, {.name = "Floor",
                       .parent = &room,
                       .position = {0.0f, -0.05f, 0.0f},
                       .mesh = boxMesh({6.0f, 0.1f, 9.0f}),
                       .colour = carpet});
    makeSolid(engine, {.name = "Ceiling",
                       .parent = &room,
                       .position = {0.0f, kHeight, 0.0f},
                       .mesh = boxMesh({6.0f, 0.1f, 9.0f}),
                       .colour = {0.42f, 0.38f, 0.33f, 1.0f}});
    for (float x : {-3.0f, 3.0f})
        makeSolid(engine, {.name = x < 0 ? "LeftWall" : "RightWall",
                           .parent = &room,
                           .position = {x, 1.6f, 0.0f},
                           .mesh = boxMesh({0.1f, 3.2f, 9.0f}),
                           .colour = wall});
    makeSolid(engine, {.name = "BackWall",
                       .parent = &room,
                       .position = {0.0f, 1.6f, -4.5f},
                       .mesh = boxMesh({6.0f, 3.2f, 0.1f}),
                       .colour = wall});
    makeSolid(engine, {.name = "FrontWall",
                       .parent = &room,
                       .position = {0.0f, 1.6f, 4.5f},
                       .mesh = boxMesh({6.0f, 3.2f, 0.1f}),
                       .colour = {0.045f, 0.045f, 0.06f, 1.0f}});
    // Chairs land at x -0.9, 0 and 0.9, with 0.1 between their 0.8 widths. The odd count puts one
    // at x 0, where the viewpoint below repeats this front position; move both together.
    makeSeatRows(engine, {.parent = &room,
                          .front = {0.0f, 0.7f, -1.5f},
                          .rows = 1,
                          .seatsPerRow = 3,
                          .spacing = 0.9f,
                          .colour = {0.3f, 0.15f, 0.07f, 1.0f},
                          .selectable = false,
                          .look = clubChairMesh()});

    constexpr float kScreenZ = 4.3f;
    const Vec3 screenCentre{0.0f, 1.75f, kScreenZ};
    const Vec2 screenSize{3.6f, 2.0f};
    Scenery scenery(engine, &room);
    scenery[kRug].box({0.0f, 0.005f, -1.3f}, {3.4f, 0.01f, 2.4f});
    walls(scenery);
    speakers(scenery, kScreenZ);
    screenFrame(scenery, screenCentre, screenSize);
    bookshelf(scenery);
    lights(scenery);
    // Comes after the last helper, once every piece has been added.
    scenery.build();

    // Under the screen there is room for one line of a cue above the floor; longer cues rise over the
    // picture.
    const TheatreParts parts = makeTheatreParts(engine, services, settings,
                                                {.viewpoint = {0.0f, 0.7f, -1.5f},
                                                 .hasSeatSelection = false,
                                                 .screenCentre = screenCentre,
                                                 .screenSize = screenSize,
                                                 .changeSeatButton = false,
                                                 .subtitleReach = 0.4f});
    addLibraryPanels(engine, *parts.control, services, settings);
    addLockControl(engine, parts);
    addClockAndBattery(parts, services.device);
}

} // namespace app::scenes
