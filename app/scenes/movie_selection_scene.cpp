#include "scenes/movie_selection_scene.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"

namespace app::scenes {

void buildMovieSelection(engine::Engine& engine, const platform::Services& services,
                         const Settings& settings) {
    engine::ui::Canvas& canvas = makeSelectionStage(engine, services, settings,
                                                    {.canvasName = "MovieSelectionCanvas",
                                                     .canvasSize = {2000.0f, 1100.0f},
                                                     .heading = "Choose a video",
                                                     .headingY = 480.0f});
    constexpr int kColumns = 4;
    for (int i = 0; i < kMovieSelectionTiles; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        makeVideoTile(canvas.object(), services, settings,
                      {.index = i,
                       .position = {(float(column) - 1.5f) * 470.0f, 200.0f - float(row) * 420.0f},
                       .size = {400.0f, 225.0f},
                       .fontSize = 64.0f,
                       .favouriteMarker = true});
    }
}

} // namespace app::scenes
