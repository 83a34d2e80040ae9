#include "scenes/movie_selection_scene.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"
#include "scenes/engagement_parts.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/theatre_parts.hpp"

namespace app::scenes {

void buildMovieSelection(engine::Engine& engine, const platform::Services& services,
                         const Settings& settings) {
    const GazeRig rig = makeGazeRig(engine, services, settings);
    const engine::Vec3 eye = rig.rig->transform().position();

    // Two metres ahead at eye height; a canvas unit is a millimetre.
    engine::ui::Canvas& canvas =
        engine::ui::makeCanvas(engine, {.name = "MovieSelectionCanvas",
                                        .position = eye + engine::Vec3(0.0f, 0.0f, 2.0f),
                                        .size = {2000.0f, 1100.0f}});
    // Keeps the tiles square to the viewer wherever the eye is.
    faceViewer(canvas.object());
    // A dark floor under the viewer, lit only by itself: the screen floats in darkness.
    addDynamicGI(makeSolid(engine, {.name = "Floor",
                                    .position = {eye.x, 0.0f, eye.z + 1.0f},
                                    .mesh = boxMesh({6.0f, 0.05f, 6.0f}),
                                    .colour = {0.05f, 0.05f, 0.07f, 1.0f}}));
    engine::ui::makeTextLabel(canvas.object(),
                              {.name = "Heading",
                               .position = {0.0f, 480.0f},
                               .size = {1200.0f, 70.0f},
                               .text = "Choose a video",
                               .fontSize = 56.0f,
                               .colour = {0.92f, 0.92f, 0.92f, 1.0f},
                               .horizontalAlignment = engine::ui::HorizontalAlignment::Centre,
                               .verticalAlignment = engine::ui::VerticalAlignment::Middle});
    constexpr int kColumns = 4;
    for (int i = 0; i < kMovieSelectionTiles; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        makeVideoTile(canvas.object(), services, settings,
                      {.index = i,
                       .position = {(float(column) - 1.5f) * 470.0f, 200.0f - float(row) * 420.0f},
                       .size = {400.0f, 225.0f},
                       .fontSize = 26.0f,
                       .favouriteMarker = true});
    }
}

} // namespace app::scenes
