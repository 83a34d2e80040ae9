#include "engine/engine.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "scenes/theatres.hpp"

namespace app::scenes {

using namespace engine;

// Nothing but a floating screen, and one floating row of seats on a thin platform.
void buildVoid(Engine& engine, const platform::Services& services, const Settings& settings) {
    Object& space = engine.createObject("Space");
    makeSolid(engine, {.name = "Platform",
                       .parent = &space,
                       .position = {0.0f, 0.2f, -0.05f},
                       .mesh = boxMesh({5.0f, 0.05f, 1.2f}),
                       .colour = {0.06f, 0.06f, 0.08f, 1.0f}});
    makeSeatRows(engine, {.parent = &space,
                          .front = {0.0f, 0.7f, 0.0f},
                          .rows = 1,
                          .seatsPerRow = 6,
                          .colour = {0.12f, 0.12f, 0.16f, 1.0f}});

    const TheatreParts parts =
        makeTheatreParts(engine, services, settings,
                         {.viewpoint = {0.0f, 3.5f, -4.0f},
                          .viewpointRotation = glm::angleAxis(glm::radians(25.0f), kRight),
                          .screenCentre = {0.0f, 3.2f, 12.0f},
                          .screenSize = {11.2f, 6.3f},
                          .screenFrameColour = {0.0f, 0.0f, 0.0f, 1.0f},
                          .indicatorColour = {0.4f, 0.6f, 1.0f, 1.0f}});
    addLibraryPanels(engine, *parts.control, services, settings);
    addLockControl(engine, parts);
    addClockAndBattery(parts, services.device);
    // The seats are 12 m from the floating screen.
    useCurvedScreen(parts, {.radius = 12.0f});
}

} // namespace app::scenes
