#include "scenes/scenes.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "flow/splash_screen.hpp"
#include "platform/services.hpp"
#include "scenes/movie_selection_scene.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/storage_access_scene.hpp"
#include "scenes/theatre_selection_scene.hpp"
#include "scenes/theatres.hpp"

#include <string>

namespace app {

using namespace engine;

void registerScenes(Engine& engine, const platform::Services& services, const Settings& settings) {
    engine.registerScene(std::string(scenes::kSplash), [settings](Engine& e) {
        e.createObject({.name = "Main Camera", .tag = std::string(Camera::kMainCameraTag)})
            .addComponent<Camera>();
        e.createObject("Splash").addComponent<splashScreen>().waitForSec = settings.splashWait;
    });
    engine.registerScene(std::string(scenes::kStorageAccess), [services, settings](Engine& e) {
        scenes::buildStorageAccess(e, services, settings);
    });
    engine.registerScene(std::string(scenes::kMovieSelection), [services, settings](Engine& e) {
        scenes::buildMovieSelection(e, services, settings);
    });
    engine.registerScene(std::string(scenes::kTheatreSelection), [services, settings](Engine& e) {
        scenes::buildTheatreSelection(e, services, settings);
    });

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
