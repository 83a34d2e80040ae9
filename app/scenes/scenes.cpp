/*
 * Gives the engine one builder per scene name, and a builder fills the engine it is handed with
 * that scene's objects. The lambdas capture by value, so none of them refers back to the arguments
 * of registerScenes once it has returned.
 */
#include "scenes/scenes.hpp"

#include "common/scene_names.hpp"
#include "engine/engine.hpp"
#include "platform/services.hpp"
#include "scenes/movie_selection_scene.hpp"
#include "scenes/splash_scene.hpp"
#include "scenes/storage_access_scene.hpp"
#include "scenes/theatre_selection_scene.hpp"
#include "scenes/theatres.hpp"

#include <string>

namespace app {

using namespace engine;

void registerScenes(Engine& engine, const platform::Services& services, const Settings& settings) {
    // The names are string views, so a std::string is made of each for the call. The splash reads
    // no platform service, so its builder captures the settings alone.
    engine.registerScene(std::string(scenes::kSplash),
                         [settings](Engine& e) { scenes::buildSplash(e, settings); });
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
