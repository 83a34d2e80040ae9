#include "engine/engine.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "scenes/theatres.hpp"

namespace app::scenes {

using namespace engine;

// A private room: three armchairs in one row, the viewer always in the middle one. The chairs are
// scenery, so there is nothing to choose and no change of seat.
void buildScreeningRoom(Engine& engine, const platform::Services& services, const Settings& settings) {
    const Colour wall{0.15f, 0.17f, 0.22f, 1.0f}, carpet{0.1f, 0.1f, 0.14f, 1.0f};
    Object& room = engine.createObject("Room");
    makeSolid(engine, {.name = "Floor",
                       .parent = &room,
                       .position = {0.0f, -0.05f, 0.0f},
                       .mesh = boxMesh({6.0f, 0.1f, 9.0f}),
                       .colour = carpet});
    makeSolid(engine, {.name = "Ceiling",
                       .parent = &room,
                       .position = {0.0f, 3.2f, 0.0f},
                       .mesh = boxMesh({6.0f, 0.1f, 9.0f}),
                       .colour = wall * 0.7f});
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
                       .colour = wall * 0.5f});
    makeSeatRows(engine, {.parent = &room,
                          .front = {0.0f, 0.7f, -1.5f},
                          .rows = 1,
                          .seatsPerRow = 3,
                          .spacing = 0.9f,
                          .colour = {0.25f, 0.2f, 0.15f, 1.0f},
                          .selectable = false});

    const TheatreParts parts = makeTheatreParts(engine, services, settings,
                                                {.viewpoint = {0.0f, 0.7f, -1.5f},
                                                 .hasSeatSelection = false,
                                                 .screenCentre = {0.0f, 1.6f, 4.3f},
                                                 .screenSize = {3.6f, 2.0f},
                                                 .changeSeatButton = false});
    addLibraryPanels(engine, *parts.control, services, settings);
    addLockControl(engine, parts);
    addClockAndBattery(parts, services.device);
}

} // namespace app::scenes
