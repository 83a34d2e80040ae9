#include "engine/engine.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/shapes.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "scenes/theatres.hpp"

namespace app::scenes {

using namespace engine;

namespace {

// Albedos chosen for the renderer's light: a floor under the house lights comes out at about twice
// its colour, a wall facing away from the key light at about its colour.
const Material kWallFabric{"WallFabric", {0.21f, 0.055f, 0.065f, 1.0f}};
const Material kWallPanels{"WallPanels", {0.3f, 0.08f, 0.085f, 1.0f}};
const Material kGilt{"Gilt", {0.5f, 0.37f, 0.17f, 1.0f}};
const Material kCream{"Plaster", {0.42f, 0.36f, 0.29f, 1.0f}};
const Material kDarkWood{"DarkWood", {0.15f, 0.08f, 0.05f, 1.0f}};
const Material kCarpet{"Carpet", {0.14f, 0.06f, 0.08f, 1.0f}};
const Material kStageWood{"StageWood", {0.2f, 0.12f, 0.065f, 1.0f}};
const Material kVelvet{"Curtains", {0.45f, 0.04f, 0.06f, 1.0f}};
const Material kCeiling{"CeilingBeams", {0.24f, 0.13f, 0.08f, 1.0f}};
const Material kSconces{"Sconces", {1.0f, 0.85f, 0.6f, 1.0f}};

constexpr float kHalfWidth = 6.9f; // inner faces of the side walls
constexpr float kBack = -9.9f; // the back wall's inner face
constexpr float kHeight = 9.0f;
constexpr float kProscenium = 10.8f; // the arch's middle, in front of the screen

// Pilasters with a sconce each, upholstered panels between them, a dado of dark wood and a gilt
// cornice, along both side walls.
void sideWalls(Scenery& scenery) {
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * kHalfWidth;
        const float length = kProscenium - kBack;
        const float middle = (kProscenium + kBack) * 0.5f;
        scenery[kDarkWood].box({x - side * 0.05f, 0.6f, middle}, {0.1f, 1.2f, length});
        scenery[kGilt].box({x - side * 0.08f, 1.23f, middle}, {0.16f, 0.06f, length});
        scenery[kGilt].box({x - side * 0.22f, kHeight - 0.3f, middle}, {0.44f, 0.3f, length});
        scenery[kCream].box({x - side * 0.12f, kHeight - 0.55f, middle}, {0.24f, 0.2f, length});
        for (float z = -8.5f; z < kProscenium - 1.0f; z += 3.0f) {
            scenery[kCream].box({x - side * 0.1f, 4.4f, z}, {0.2f, 8.0f, 0.66f});
            scenery[kGilt].box({x - side * 0.12f, 8.3f, z}, {0.26f, 0.3f, 0.62f});  // capital
            scenery[kGilt].box({x - side * 0.12f, 1.35f, z}, {0.26f, 0.2f, 0.62f}); // base
            scenery[kSconces].box({x - side * 0.28f, 5.2f, z}, {0.12f, 0.34f, 0.18f});
            scenery[kGilt].box({x - side * 0.24f, 4.98f, z}, {0.12f, 0.1f, 0.26f});
        }
        for (float z = -7.0f; z < kProscenium - 2.0f; z += 3.0f) {
            scenery[kWallPanels].box({x - side * 0.04f, 4.0f, z}, {0.08f, 4.4f, 2.1f});
            for (float y : {1.78f, 6.22f})
                scenery[kGilt].box({x - side * 0.06f, y, z}, {0.1f, 0.06f, 2.2f});
        }
    }
}

void backWall(Scenery& scenery) {
    const float z = kBack;
    scenery[kDarkWood].box({0.0f, 2.2f, z + 0.05f}, {2.0f * kHalfWidth, 1.2f, 0.1f});
    scenery[kGilt].box({0.0f, 2.83f, z + 0.08f}, {2.0f * kHalfWidth, 0.06f, 0.16f});
    scenery[kGilt].box({0.0f, kHeight - 0.3f, z + 0.22f}, {2.0f * kHalfWidth, 0.3f, 0.44f});
    for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
        scenery[kCream].box({x, 5.9f, z + 0.1f}, {0.5f, 5.8f, 0.2f});
}

// The arch over the stage: gilt-edged plaster columns and header, the pleated curtains tied back
// beside the screen and a valance across the top.
void proscenium(Scenery& scenery, float screenHalfWidth) {
    const float opening = 5.9f, top = 7.4f;
    for (float side : {-1.0f, 1.0f}) {
        scenery[kCream].box({side * (opening + kHalfWidth) * 0.5f, kHeight * 0.5f, kProscenium},
                            {kHalfWidth - opening, kHeight, 0.8f});
        scenery[kGilt].box({side * opening, top * 0.5f + 0.4f, kProscenium - 0.02f},
                           {0.16f, top - 0.8f, 0.86f});
        // Pleats: narrow boxes, every other one forward, from the screen's edge to the arch.
        const float from = screenHalfWidth + 0.05f, pleat = 0.16f;
        int i = 0;
        for (float x = from; x < opening - 0.02f; x += pleat, ++i)
            scenery[kVelvet].box({side * (x + pleat * 0.5f), (top + 0.8f) * 0.5f, 11.0f - (i % 2) * 0.06f},
                                 {pleat * 1.02f, top - 0.8f, 0.08f});
    }
    scenery[kCream].box({0.0f, (top + kHeight) * 0.5f + 0.1f, kProscenium},
                        {2.0f * opening, kHeight - top, 0.8f});
    scenery[kGilt].box({0.0f, top + 0.08f, kProscenium - 0.02f}, {2.0f * opening + 0.16f, 0.16f, 0.86f});
    // The valance: one band, pleated by narrow boxes standing a little proud of it, a fringe below.
    scenery[kVelvet].box({0.0f, top - 0.3f, 10.94f}, {2.0f * opening, 0.6f, 0.06f});
    for (float x = -opening + 0.1f; x < opening; x += 0.2f)
        scenery[kVelvet].box({x, top - 0.3f, 10.89f}, {0.08f, 0.6f, 0.04f});
    scenery[kGilt].box({0.0f, top - 0.63f, 10.9f}, {2.0f * opening, 0.06f, 0.12f}); // fringe
}

void stage(Scenery& scenery) {
    scenery[kStageWood].box({0.0f, 0.79f, 9.0f}, {12.0f, 0.04f, 4.0f});
    scenery[kDarkWood].box({0.0f, 0.38f, 6.98f}, {12.0f, 0.72f, 0.05f});
    scenery[kGilt].box({0.0f, 0.8f, 6.98f}, {12.1f, 0.06f, 0.12f});
}

// Ceiling beams across the hall, and a gilt cove where the ceiling meets the walls.
void ceiling(Scenery& scenery) {
    for (float z = -8.5f; z < kProscenium; z += 3.0f)
        scenery[kCeiling].box({0.0f, kHeight - 0.2f, z}, {2.0f * kHalfWidth, 0.3f, 0.5f});
}

} // namespace

// Five rows of eight seats rise towards the back; the seat-selection viewpoint is high behind the last
// row, steep enough that a look at any seat passes over the backs of the row behind it.
void buildClassicHall(Engine& engine, const platform::Services& services, const Settings& settings) {
    const Colour wall = kWallFabric.colour;
    Object& hall = engine.createObject("Hall");
    makeSolid(engine, {.name = "Floor",
                       .parent = &hall,
                       .position = {0.0f, -0.05f, 1.0f},
                       .mesh = boxMesh({14.0f, 0.1f, 22.0f}),
                       .colour = kCarpet.colour});
    makeSolid(engine, {.name = "Ceiling",
                       .parent = &hall,
                       .position = {0.0f, kHeight, 1.0f},
                       .mesh = boxMesh({14.0f, 0.1f, 22.0f}),
                       .colour = {0.36f, 0.3f, 0.25f, 1.0f}});
    for (float x : {-7.0f, 7.0f})
        makeSolid(engine, {.name = x < 0 ? "LeftWall" : "RightWall",
                           .parent = &hall,
                           .position = {x, 4.5f, 1.0f},
                           .mesh = boxMesh({0.2f, 9.0f, 22.0f}),
                           .colour = wall});
    makeSolid(engine, {.name = "BackWall",
                       .parent = &hall,
                       .position = {0.0f, 4.5f, -10.0f},
                       .mesh = boxMesh({14.0f, 9.0f, 0.2f}),
                       .colour = wall});
    makeSolid(engine, {.name = "FrontWall",
                       .parent = &hall,
                       .position = {0.0f, 4.5f, 12.0f},
                       .mesh = boxMesh({14.0f, 9.0f, 0.2f}),
                       .colour = {0.05f, 0.03f, 0.03f, 1.0f}});
    makeSolid(engine, {.name = "Stage",
                       .parent = &hall,
                       .position = {0.0f, 0.4f, 9.0f},
                       .mesh = boxMesh({12.0f, 0.8f, 4.0f}),
                       .colour = kDarkWood.colour});

    const SeatRowsDef seats{.parent = &hall,
                            .front = {0.0f, 0.7f, 0.0f},
                            .rows = 5,
                            .seatsPerRow = 8,
                            .colour = {0.27f, 0.035f, 0.045f, 1.0f},
                            .look = upholsteredSeatMesh(),
                            .frameColour = {0.12f, 0.07f, 0.05f, 1.0f}};
    // The tiers the rows stand on, wall to wall, the last one running back to the wall; a brass
    // nosing on each step.
    Scenery scenery(engine, &hall);
    for (int row = 1; row < seats.rows; ++row) {
        const float height = float(row) * seats.rowRise;
        const float front = -float(row) * seats.rowDepth + seats.rowDepth * 0.5f;
        const float back = row == seats.rows - 1 ? kBack : front - seats.rowDepth;
        scenery[kCarpet].box({0.0f, height * 0.5f, (front + back) * 0.5f},
                             {2.0f * kHalfWidth, height, front - back});
        scenery[kGilt].box({0.0f, height, front}, {2.0f * kHalfWidth, 0.03f, 0.05f});
    }
    makeSeatRows(engine, seats);

    sideWalls(scenery);
    backWall(scenery);
    proscenium(scenery, 4.95f);
    stage(scenery);
    ceiling(scenery);
    scenery.build();

    const TheatreParts parts =
        makeTheatreParts(engine, services, settings,
                         {.viewpoint = {0.0f, 5.2f, -6.5f},
                          .viewpointRotation = glm::angleAxis(glm::radians(20.0f), kRight),
                          .screenCentre = {0.0f, 4.2f, 11.5f},
                          .screenSize = {9.6f, 5.4f},
                          // The stage hides what is lower from the front row.
                          .subtitleReach = 0.6f});
    addLibraryPanels(engine, *parts.control, services, settings);
    addLockControl(engine, parts);
    addClockAndBattery(parts, services.device);
}

} // namespace app::scenes
