/*
 * Blackens the engine's ambient light once, then looks the renderer up anew each frame and skips
 * the refresh when there is none.
 */
#include "scenery/ambient_refresh.hpp"

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/object.hpp"

namespace app {

void AmbientRefresh::onStart() {
    engine().setAmbientLight({0.0f, 0.0f, 0.0f, 1.0f});
}

void AmbientRefresh::onFrame() {
    if (auto* renderer = object().getComponent<engine::MeshRenderer>())
        renderer->refreshAmbientLight();
}

} // namespace app
