/*
 * Locks the cursor at start, stores the pointer axes as a rest position, and turns the view camera
 * from the offset to it while the lock holds.
 */
#include "spare/mouse_look.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/look.hpp"
#include "engine/object.hpp"

namespace app {

void MouseLook::onStart() {
    engine::Input& input = engine().input();
    input.cursorLock = engine::CursorLock::Locked;
    m_previousMousePosition = {input.axis("Pointer X"), input.axis("Pointer Y")};
}

void MouseLook::onFrame() {
    engine::Input& input = engine().input();
    const float x = input.axis("Pointer X");
    const float y = input.axis("Pointer Y");
    if (input.cursorLock == engine::CursorLock::Locked) {
        if (engine::Camera* camera = engine().viewCamera()) {
            engine::Transform& eye = camera->transform();
            // The offset is applied anew in every locked frame, so an axis held away from rest
            // keeps turning the view.
            const float yaw = (x - m_previousMousePosition.x) * engine::kLookDegreesPerUnit;
            const float pitch = (y - m_previousMousePosition.y) * engine::kLookDegreesPerUnit;
            eye.setRotation(engine::turnLook(eye.rotation(), yaw, pitch));
        }
    }
    // Handled after the turn, so the frame of the release still follows the old lock state.
    if (input.keyReleased(engine::Key::LeftAlt))
        input.cursorLock = input.cursorLock == engine::CursorLock::Locked ? engine::CursorLock::None
                                                                          : engine::CursorLock::Locked;
}

} // namespace app
