#include "engine/engine.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "scenes/theatres.hpp"

namespace app::scenes {

using namespace engine;

// Five rows of eight seats rise towards the back; the seat-selection viewpoint is high behind the last
// row, steep enough that a look at any seat passes over the backs of the row behind it.
void buildClassicHall(Engine& engine, const platform::Services& services, const Settings& settings) {
    const Colour wall{0.35f, 0.12f, 0.12f, 1.0f}, floor{0.18f, 0.1f, 0.08f, 1.0f},
        stage{0.3f, 0.2f, 0.12f, 1.0f};
    Object& hall = engine.createObject("Hall");
    makeSolid(engine, {.name = "Floor",
                       .parent = &hall,
                       .position = {0.0f, -0.05f, 1.0f},
                       .mesh = boxMesh({14.0f, 0.1f, 22.0f}),
                       .colour = floor});
    makeSolid(engine, {.name = "Ceiling",
                       .parent = &hall,
                       .position = {0.0f, 9.0f, 1.0f},
                       .mesh = boxMesh({14.0f, 0.1f, 22.0f}),
                       .colour = wall * 0.6f});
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
                       .colour = wall * 0.5f});
    makeSolid(engine, {.name = "Stage",
                       .parent = &hall,
                       .position = {0.0f, 0.4f, 9.0f},
                       .mesh = boxMesh({12.0f, 0.8f, 4.0f}),
                       .colour = stage});

    const SeatRowsDef seats{.parent = &hall, .front = {0.0f, 0.7f, 0.0f}, .rows = 5, .seatsPerRow = 8};
    // The tiers the rows stand on.
    for (int row = 1; row < seats.rows; ++row)
        makeSolid(engine,
                  {.name = "Tier",
                   .parent = &hall,
                   .position = {0.0f, float(row) * seats.rowRise * 0.5f, -float(row) * seats.rowDepth},
                   .mesh = boxMesh({7.0f, float(row) * seats.rowRise, seats.rowDepth}),
                   .colour = floor * 1.2f});
    makeSeatRows(engine, seats);

    const TheatreParts parts =
        makeTheatreParts(engine, services, settings,
                         {.viewpoint = {0.0f, 5.2f, -6.5f},
                          .viewpointRotation = glm::angleAxis(glm::radians(20.0f), kRight),
                          .screenCentre = {0.0f, 4.2f, 11.5f},
                          .screenSize = {9.6f, 5.4f}});
    addLibraryPanels(engine, *parts.control, services, settings);
    addLockControl(engine, parts);
    addClockAndBattery(parts, services.device);
}

} // namespace app::scenes
