// The page's VR runtime and head: side-by-side eyes on the canvas, the orientation sensor or a drag as
// the head. Limitations: no positional tracking, no WebXR (phone viewers are plain cardboard here).
#include "platform/web/vr.hpp"

#include "engine/engine.hpp"
#include "engine/look.hpp"
#include "engine/object.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace platform::web {

void WebHeadPose::setHome(float yaw, float pitch) {
    m_home = {yaw, std::clamp(pitch, -kMaxPitch, kMaxPitch)};
    m_look = m_home;
    m_offset.reset();
}

engine::Quat WebHeadPose::fromSensor(float alpha, float beta, float gamma, float screenAngle) {
    // The device's axes in the earth's frame (x east, y north, z up): R = Rz(alpha) Rx(beta) Ry(gamma).
    const glm::dmat3 rz = glm::dmat3(glm::rotate(glm::dmat4(1.0), glm::radians(double(alpha)), glm::dvec3(0, 0, 1)));
    const glm::dmat3 rx = glm::dmat3(glm::rotate(glm::dmat4(1.0), glm::radians(double(beta)), glm::dvec3(1, 0, 0)));
    const glm::dmat3 ry = glm::dmat3(glm::rotate(glm::dmat4(1.0), glm::radians(double(gamma)), glm::dvec3(0, 1, 0)));
    const glm::dmat3 device = rz * rx * ry;
    // The picture's right and up on the glass for the screen's turn, and the view out of the back.
    const double turn = glm::radians(double(screenAngle));
    const glm::dvec3 right = device * glm::dvec3(std::cos(turn), -std::sin(turn), 0.0);
    const glm::dvec3 up = device * glm::dvec3(std::sin(turn), std::cos(turn), 0.0);
    const glm::dvec3 forward = device * glm::dvec3(0.0, 0.0, -1.0);
    // Earth (east, north, up) to engine (right, forward, up) axes.
    const auto toEngine = [](const glm::dvec3& v) { return glm::vec3(float(v.x), float(v.z), float(v.y)); };
    const glm::mat3 basis(toEngine(right), toEngine(up), toEngine(forward));
    return glm::normalize(glm::quat_cast(basis));
}

void WebHeadPose::setSensor(float alpha, float beta, float gamma, float screenAngle) {
    const engine::Quat raw = fromSensor(alpha, beta, gamma, screenAngle);
    if (!m_offset) {
        const engine::Vec3 forward = raw * engine::kForward;
        m_offset = glm::degrees(std::atan2(forward.x, forward.z)) - m_home.x;
    }
    m_sensor = glm::angleAxis(glm::radians(-*m_offset), engine::kUp) * raw;
}

void WebHeadPose::drag(float dx, float dy) {
    if (m_sensor)
        return;
    // Dragging the picture left turns the head right, as a touch screen's panorama does.
    m_look.x = static_cast<float>(std::remainder(double(m_look.x) - dx * kDragDegreesPerPixel, 360.0));
    m_look.y = std::clamp(m_look.y + dy * kDragDegreesPerPixel, -kMaxPitch, kMaxPitch);
}

engine::Quat WebHeadPose::rotation() const {
    if (m_sensor)
        return *m_sensor;
    return engine::turnLook(engine::identityRotation(), m_look.x, m_look.y);
}

HeadPoseDriver& WebVrRuntime::addHeadPoseDriver(engine::Object& camera) {
    return camera.addComponent<WebHeadPoseDriver>(*this);
}

VrMode& WebVrRuntime::addVrMode(engine::Object& object) {
    return object.addComponent<WebVrMode>(*this);
}

void WebHeadPoseDriver::tick(float) {
    // Tracking needs the running runtime, as on the phone.
    if (!m_runtime->isRunning())
        return;
    transform().setLocalRotation(m_runtime->head().rotation());
}

void WebVrMode::tick(float) {
    askForVr(m_runtime->device(), *m_runtime);
}

} // namespace platform::web
