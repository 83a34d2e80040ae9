#include "flow/splash_screen.hpp"

#include "engine/engine.hpp"
#include "scenes/scene_names.hpp"

namespace app {

void splashScreen::onStart() {
    startSequence(loadMainScene());
}

engine::Sequence splashScreen::loadMainScene() {
    co_await engine::seconds(waitForSec);
    engine().load(scenes::kStorageAccess);
}

} // namespace app
