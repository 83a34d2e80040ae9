#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}
namespace platform {
struct Services;
}

namespace app::scenes {

/// "TheatreSelection": one theatre tile per scenes::kTheatres in a row, the gaze rig. Choosing a tile
/// loads its theatre.
void buildTheatreSelection(engine::Engine& engine, const platform::Services& services,
                           const Settings& settings);

} // namespace app::scenes
