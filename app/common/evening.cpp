/*
 * Hands out the engine's own Evening service, so callers share one instance.
 */
#include "common/evening.hpp"

#include "engine/engine.hpp"

namespace app {

Evening& evening(engine::Engine& engine) {
    return engine.service<Evening>();
}

} // namespace app
