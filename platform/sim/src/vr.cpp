// Simulated VR runtime, head pose driver and VR mode. Limitations: the head pose is whatever the test
// sets; no stereo images. Depends on the engine.
#include "platform/sim/vr.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

namespace platform::sim {

void SimVrRuntime::initialize() {
    m_initialized = true;
}

void SimVrRuntime::start() {
    if (!m_initialized) {
        ++m_failedStarts;
        return;
    }
    if (!m_running)
        ++m_starts;
    m_running = true;
}

void SimVrRuntime::stop() {
    m_running = false;
}

void SimVrRuntime::deinitialize() {
    m_running = false;
    m_initialized = false;
}

HeadPoseDriver& SimVrRuntime::addHeadPoseDriver(engine::Object& camera) {
    return camera.addComponent<SimHeadPoseDriver>(*this);
}

VrMode& SimVrRuntime::addVrMode(engine::Object& object) {
    return object.addComponent<SimVrMode>(*this);
}

void SimHeadPoseDriver::tick(float) {
    // Tracking needs the running runtime, as on the phone.
    if (m_runtime->isRunning())
        transform().setLocalRotation(m_runtime->headRotation());
}

void SimVrMode::tick(float) {
    askForVr(m_runtime->m_device, *m_runtime);
}

} // namespace platform::sim
