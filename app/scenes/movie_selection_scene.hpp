#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}
namespace platform {
struct Services;
}

namespace app::scenes {

/// Video tiles on a page of the selection screen.
inline constexpr int kMovieSelectionTiles = 8;

/// "MovieSelection": a video tile with a favourite marker per picked video, kMovieSelectionTiles to a
/// page in two rows with a TilePager, and the gaze rig. Choosing a tile loads "TheatreSelection". Keeps `services` only through the behaviours' fields.
void buildMovieSelection(engine::Engine& engine, const platform::Services& services,
                         const Settings& settings);

} // namespace app::scenes
