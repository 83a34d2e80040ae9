/*
 * Builds the menu where the viewer picks a theatre: a selection stage with a heading, and on its
 * canvas a row of tiles, one per entry of kTheatres. Each entry serves both as the tile's scene
 * name and as the key to its picture.
 */
#include "scenes/theatre_selection_scene.hpp"

#include "common/scene_names.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"

namespace app::scenes {

void buildTheatreSelection(engine::Engine& engine, const platform::Services& services,
                           const Settings& settings) {
    engine::ui::Canvas& canvas = makeSelectionStage(engine, services, settings,
                                                    {.canvasName = "TheatreSelectionCanvas",
                                                     .canvasSize = {2000.0f, 900.0f},
                                                     .heading = "Choose a theatre",
                                                     .headingY = 360.0f});
    const auto count = static_cast<float>(kTheatres.size());
    // Tiles sit 560 apart, centred on x 0: three would be at -560, 0 and 560, two at -280 and 280.
    // Widths of 480 leave gaps of 80.
    for (std::size_t i = 0; i < kTheatres.size(); ++i)
        makeTheatreTile(canvas.object(), settings,
                        {.scene = std::string(kTheatres[i]),
                         .position = {(float(i) - (count - 1.0f) * 0.5f) * 560.0f, 0.0f},
                         .size = {480.0f, 300.0f},
                         .fontSize = 46.0f,
                         .picture = services.gallery.appPicture(kTheatres[i])});
}

} // namespace app::scenes
