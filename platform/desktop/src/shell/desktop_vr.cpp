// The desktop VR runtime: side-by-side eyes in the window, the mouse as the head. Limitations: no lens
// model of its own (the renderer distorts when asked); no positional tracking. Depends on the engine.
#include "platform/desktop/vr.hpp"

#include "platform/desktop/input_mapper.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"

namespace platform::desktop {

void DesktopVrRuntime::setDrawableSize(int width, int height) {
    m_eyeSize = {width / 2, height};
}

void DesktopVrRuntime::start() {
    if (!m_initialized) {
        ++m_failedStarts;
        return;
    }
    m_running = true;
}

void DesktopVrRuntime::deinitialize() {
    m_running = false;
    m_initialized = false;
}

HeadPoseDriver& DesktopVrRuntime::addHeadPoseDriver(engine::Object& camera) {
    return camera.addComponent<DesktopHeadPoseDriver>(*this);
}

VrMode& DesktopVrRuntime::addVrMode(engine::Object& object) {
    return object.addComponent<DesktopVrMode>(*this);
}

void DesktopHeadPoseDriver::tick(float) {
    // Tracking needs the running runtime, as on the phone.
    if (!m_runtime->isRunning())
        return;
    HeadPose& head = m_runtime->head();
    if (const auto* camera = object().getComponent<engine::Camera>())
        head.setFieldOfView(camera->fieldOfView);
    transform().setLocalRotation(head.rotation());
}

void DesktopVrMode::tick(float) {
    askForVr(m_runtime->device(), *m_runtime);
}

} // namespace platform::desktop
