#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}
namespace platform {
struct Services;
}

namespace app {

/// Registers every scene of the app with `engine`: the splash (kSplash, the scene a runner loads
/// first), the "StorageAccess", "MovieSelection" and "TheatreSelection" screens and the theatres of
/// scenes::kTheatres. The builders keep references to the services, which must outlive the engine's
/// scenes; `settings` is copied.
void registerScenes(engine::Engine& engine, const platform::Services& services, const Settings& settings);

} // namespace app
