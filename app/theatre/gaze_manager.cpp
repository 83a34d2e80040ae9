/*
 * Casts a ray along the view each frame and sets the control bar and the reticle by what it meets.
 * Without a controller or a view camera nothing changes, and without a seat the bar is hidden
 * before a ray is cast.
 */
#include "theatre/gaze_manager.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/graphic.hpp"
#include "theatre/environment_control.hpp"

namespace app {

void GazeManager::onFrame() {
    EnvironmentControl* control = environmentControl.get();
    if (control == nullptr)
        return;
    const bool seated = static_cast<bool>(control->seatSelected);
    if (!seated) {
        if (videoControls)
            videoControls->setActive(false);
        return;
    }

    const engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return;
    const engine::Transform& view = camera->transform();
    const auto hit = engine().physics().raycast(view.position(), view.forward());
    if (hit) {
        if (hit->object != nullptr && hit->object->hasTag("Screen")) {
            if (videoControls)
                videoControls->setActive(false);
            if (reticle)
                reticle->colour = engine::Colour(0.0f, 0.0f, 0.0f, 0.0f);
        }
        // A hit on anything but the screen leaves bar and reticle as they are, so a bar already
        // shown does not vanish under the gaze.
        return;
    }
    if (reticle)
        reticle->colour = engine::Colour(1.0f);
    // After the home control the gaze is off and the countdown runs: a bar shown now could not be used.
    if (videoControls && !control->leaving())
        videoControls->setActive(true);
}

} // namespace app
