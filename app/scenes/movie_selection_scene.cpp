/*
 * Lays out the video selection screen: the shared stage first, then a tile for each picked video
 * on its canvas, then the pager over those tiles. With nothing picked, the heading and the pager
 * are still made.
 */
#include "scenes/movie_selection_scene.hpp"

#include "common/evening.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"

#include <vector>

namespace app::scenes {

void buildMovieSelection(engine::Engine& engine, const platform::Services& services,
                         const Settings& settings) {
    engine::ui::Canvas& canvas = makeSelectionStage(engine, services, settings,
                                                    {.canvasName = "MovieSelectionCanvas",
                                                     .canvasSize = {2300.0f, 1200.0f},
                                                     .heading = "Choose a video",
                                                     .headingY = 530.0f});
    constexpr int kColumns = 4;
    const auto& picked = evening(engine).videoPaths;
    const int count = picked ? static_cast<int>(picked->size()) : 0;
    std::vector<engine::Object*> tiles;
    for (int i = 0; i < count; ++i) {
        // Pages lie on top of each other: video 9 takes slot 1, at (-235, 200), like video 1. The
        // 420 between rows leaves room for title and path, which end about 266 below a tile's
        // centre.
        const int slot = i % kMovieSelectionTiles;
        const int row = slot / kColumns, column = slot % kColumns;
        tiles.push_back(&makeVideoTile(canvas.object(), services, settings,
                                       {.index = i,
                                        .position = {(float(column) - 1.5f) * 470.0f, 200.0f - float(row) * 420.0f},
                                        .size = {400.0f, 225.0f},
                                        .fontSize = 64.0f,
                                        .favouriteMarker = true}));
    }
    // Beside the two rows, at under 30 degrees to either side of the viewer two metres away.
    addTilePager(canvas.object(), tiles, kMovieSelectionTiles, settings,
                 {.controlX = 1040.0f, .controlY = -10.0f, .controlSize = {130.0f, 640.0f}, .labelY = -550.0f,
                  .fontSize = 62.0f});
}

} // namespace app::scenes
