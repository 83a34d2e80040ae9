#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}
namespace platform {
struct Services;
}

namespace app::scenes {

/// Tiles on the selection screen; those past the picked videos remove themselves.
inline constexpr int kMovieSelectionTiles = 8;

/// "MovieSelection": kMovieSelectionTiles video tiles with favourite markers in two rows, the gaze rig.
/// Choosing a tile loads "TheatreSelection". Keeps `services` only through the behaviours' fields.
void buildMovieSelection(engine::Engine& engine, const platform::Services& services,
                         const Settings& settings);

} // namespace app::scenes
