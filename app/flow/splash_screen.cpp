/*
 * Waits in a sequence begun at start; waitForSec must be set before that sequence runs.
 */
#include "flow/splash_screen.hpp"

#include "common/scene_names.hpp"
#include "engine/engine.hpp"

namespace app {

void SplashScreen::onStart() {
    startSequence(loadMainScene());
}

engine::Sequence SplashScreen::loadMainScene() {
    co_await engine::seconds(waitForSec);
    engine().load(scenes::kStorageAccess);
}

} // namespace app
