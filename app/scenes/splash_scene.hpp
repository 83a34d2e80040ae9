#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}

namespace app::scenes {

/// kSplash: the app's name and mark on the flat screen while the splash waits (object "Splash", the
/// behaviour) before the storage screen loads.
void buildSplash(engine::Engine& engine, const Settings& settings);

} // namespace app::scenes
