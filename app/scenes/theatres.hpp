#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}
namespace platform {
struct Services;
}

namespace app::scenes {

// One builder per theatre scene; each lays out its own room and adds the shared theatre parts.

/// kClassicHall: a hall with five rising rows of seats, a stage and a large framed screen.
void buildClassicHall(engine::Engine& engine, const platform::Services& services, const Settings& settings);
/// kScreeningRoom: a small room; no seat choice, the viewer sits at the viewpoint.
void buildScreeningRoom(engine::Engine& engine, const platform::Services& services, const Settings& settings);
/// kVoid: darkness, a floating screen and one floating row of seats.
void buildVoid(engine::Engine& engine, const platform::Services& services, const Settings& settings);

} // namespace app::scenes
