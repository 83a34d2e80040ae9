#include "scenes/theatre_selection_scene.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"
#include "scenes/engagement_parts.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/theatre_parts.hpp"

namespace app::scenes {

void buildTheatreSelection(engine::Engine& engine, const platform::Services& services,
                           const Settings& settings) {
    const GazeRig rig = makeGazeRig(engine, services, settings);
    const engine::Vec3 eye = rig.rig->transform().position();

    engine::ui::Canvas& canvas =
        engine::ui::makeCanvas(engine, {.name = "TheatreSelectionCanvas",
                                        .position = eye + engine::Vec3(0.0f, 0.0f, 2.0f),
                                        .size = {2000.0f, 900.0f}});
    // Keeps the tiles square to the viewer wherever the eye is.
    faceViewer(canvas.object());
    // A dark floor under the viewer, lit only by itself: the screen floats in darkness.
    addDynamicGI(makeSolid(engine, {.name = "Floor",
                                    .position = {eye.x, 0.0f, eye.z + 1.0f},
                                    .mesh = boxMesh({6.0f, 0.05f, 6.0f}),
                                    .colour = {0.05f, 0.05f, 0.07f, 1.0f}}));
    engine::ui::makeTextLabel(canvas.object(),
                              {.name = "Heading",
                               .position = {0.0f, 360.0f},
                               .size = {1200.0f, 70.0f},
                               .text = "Choose a theatre",
                               .fontSize = 56.0f,
                               .colour = {0.92f, 0.92f, 0.92f, 1.0f},
                               .horizontalAlignment = engine::ui::HorizontalAlignment::Centre,
                               .verticalAlignment = engine::ui::VerticalAlignment::Middle});
    const auto count = static_cast<float>(kTheatres.size());
    for (std::size_t i = 0; i < kTheatres.size(); ++i)
        makeTheatreTile(canvas.object(), settings,
                        {.scene = std::string(kTheatres[i]),
                         .position = {(float(i) - (count - 1.0f) * 0.5f) * 560.0f, 0.0f},
                         .size = {480.0f, 300.0f},
                         .fontSize = 40.0f});
}

} // namespace app::scenes
