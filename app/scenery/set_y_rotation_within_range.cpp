#include "scenery/set_y_rotation_within_range.hpp"

#include "engine/engine.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Rotations this close count as equal, so the angle, and with it the turn, settles at exactly 0.
constexpr float kSameRotation = 1e-6f;

float angleDegrees(const engine::Quat& a, const engine::Quat& b) {
    const float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    if (dot > 1.0f - kSameRotation)
        return 0.0f;
    return 2.0f * std::acos(dot) * 57.29578f;
}

// Lower bound first: a negative scene value must not make the bounds cross into undefined behaviour.
float clampSpeed(float v, float lo, float hi) {
    if (v < lo)
        return lo;
    return v > hi ? hi : v;
}

} // namespace

void SetYRotationWithinRange::onFrame() {
    engine::Transform& own = transform();
    const engine::Quat parentRotation =
        own.parent() != nullptr ? own.parent()->rotation() : engine::identityRotation();
    const engine::Quat target = parentRotation * glm::angleAxis(glm::radians(m_targetYRotation), engine::kUp);
    const engine::Quat current = own.rotation();
    m_currentAngularSpeed =
        clampSpeed(m_currentAngularSpeed + angleDegrees(current, target), -angularSpeed, angularSpeed);
    const float fraction = std::clamp(m_currentAngularSpeed * engine().deltaTime(), 0.0f, 1.0f);
    own.setRotation(glm::normalize(glm::slerp(current, target, fraction)));
}

} // namespace app
