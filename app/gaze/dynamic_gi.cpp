/*
 * Turns the ambient light black once at start, then refreshes the global illumination of this
 * object's mesh renderer, if present, every frame.
 */
#include "gaze/dynamic_gi.hpp"

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/object.hpp"

namespace app {

void DynamicGI::onStart() {
    engine().setAmbientLight({0.0f, 0.0f, 0.0f, 1.0f});
}

void DynamicGI::onFrame() {
    if (auto* renderer = object().getComponent<engine::MeshRenderer>())
        renderer->updateGlobalIllumination();
}

} // namespace app
