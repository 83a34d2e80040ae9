#include "scenes/scenes.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "flow/splash_screen.hpp"
#include "platform/services.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/theatres.hpp"

#include <string>

namespace app {

namespace {

using namespace engine;

// A camera and one label naming the screen: enough to show where the flow went until the screen's own
// builder replaces it.
void buildPlaceholder(Engine& engine, std::string_view name, ui::RenderMode mode) {
    Object& camera = engine.createObject({.name = "Main Camera", .tag = std::string(Camera::kMainCameraTag)});
    camera.addComponent<Camera>();
    engine.createObject("EventSystem").addComponent<ui::EventSystem>();
    const bool flat = mode == ui::RenderMode::ScreenSpace;
    ui::Canvas& canvas =
        ui::makeCanvas(engine, {.name = "Canvas",
                                .renderMode = mode,
                                .position = {0.0f, 0.0f, 2.0f},
                                .size = flat ? Vec2{1080.0f, 1920.0f} : Vec2{1000.0f, 400.0f}});
    ui::makeTextLabel(canvas.object(), {.name = "Title",
                                        .size = {800.0f, 100.0f},
                                        .text = std::string(name),
                                        .fontSize = 60.0f,
                                        .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                                        .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                        .verticalAlignment = ui::VerticalAlignment::Middle});
}

} // namespace

void registerScenes(Engine& engine, const platform::Services& services, const Settings& settings) {
    engine.registerScene(std::string(scenes::kSplash), [settings](Engine& e) {
        e.createObject({.name = "Main Camera", .tag = std::string(Camera::kMainCameraTag)})
            .addComponent<Camera>();
        e.createObject("Splash").addComponent<splashScreen>().waitForSec = settings.splashWait;
    });
    engine.registerScene(std::string(scenes::kStorageAccess), [](Engine& e) {
        buildPlaceholder(e, scenes::kStorageAccess, ui::RenderMode::ScreenSpace);
    });
    for (std::string_view name : {scenes::kMovieSelection, scenes::kTheatreSelection})
        engine.registerScene(std::string(name),
                             [name](Engine& e) { buildPlaceholder(e, name, ui::RenderMode::WorldSpace); });

    engine.registerScene(std::string(scenes::kClassicHall), [services, settings](Engine& e) {
        scenes::buildClassicHall(e, services, settings);
    });
    engine.registerScene(std::string(scenes::kScreeningRoom), [services, settings](Engine& e) {
        scenes::buildScreeningRoom(e, services, settings);
    });
    engine.registerScene(std::string(scenes::kVoid),
                         [services, settings](Engine& e) { scenes::buildVoid(e, services, settings); });
}

} // namespace app
