#include "scenes/theatre_selection_scene.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/scene_names.hpp"

namespace app::scenes {

void buildTheatreSelection(engine::Engine& engine, const platform::Services& services,
                           const Settings& settings) {
    const GazeRig rig = makeGazeRig(engine, services, settings);
    const engine::Vec3 eye = rig.rig->transform().position();

    engine::ui::Canvas& canvas =
        engine::ui::makeCanvas(engine, {.name = "TheatreSelectionCanvas",
                                        .position = eye + engine::Vec3(0.0f, 0.0f, 2.0f),
                                        .size = {2000.0f, 900.0f}});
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
