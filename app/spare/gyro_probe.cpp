/*
 * Turns an object by the device attitude measured from a stored origin. Start switches the
 * gyroscope on and takes the first origin; a frame may then retake it before writing the local
 * rotation, and the diagnostic lines read that same origin.
 */
#include "spare/gyro_probe.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <fmt/format.h>

#include <cmath>

namespace app {

namespace {

constexpr float kSameRotation = 1e-6f;

bool sameRotation(const engine::Quat& a, const engine::Quat& b) {
    return glm::dot(a, b) > 1.0f - kSameRotation;
}

// Euler angles in degrees, each in [0, 360), one decimal.
std::string eulerText(const engine::Quat& q) {
    engine::Vec3 degrees = glm::degrees(glm::eulerAngles(q));
    for (int i = 0; i < 3; ++i) {
        degrees[i] = std::fmod(degrees[i], 360.0f);
        // fmod keeps the sign of its argument, so -60 stays -60 and becomes 300 here.
        if (degrees[i] < 0.0f)
            degrees[i] += 360.0f;
    }
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", degrees.x, degrees.y, degrees.z);
}

} // namespace

void GyroProbe::onStart() {
    engine::Input& input = engine().input();
    input.gyroEnabled = true;
    m_origin = input.attitude();
}

void GyroProbe::onFrame() {
    const engine::Input& input = engine().input();
    const engine::Quat attitude = input.attitude();
    if (input.touchCount() > 0 || sameRotation(m_origin, engine::identityRotation()))
        m_origin = attitude;
    // With an origin at yaw 20 and an attitude at yaw 50 this gives 30; a retaken origin gives the
    // identity.
    transform().setLocalRotation(glm::inverse(m_origin) * attitude);
}

std::array<std::string, 4> GyroProbe::diagnosticLines() const {
    const engine::Quat attitude = engine().input().attitude();
    return {eulerText(m_origin) + " <- origin", eulerText(attitude) + " <- gyro",
            eulerText(glm::inverse(attitude)) + " <- inv gyro",
            eulerText(transform().localRotation()) + " <- localRotation"};
}

} // namespace app
