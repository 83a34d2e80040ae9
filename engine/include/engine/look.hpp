#pragma once

#include "engine/math.hpp"

namespace engine {

/// Degrees a mouse look turns per unit of the "Pointer X" / "Pointer Y" axes.
inline constexpr float kLookDegreesPerUnit = 5.0f;

/// `rotation` turned as a head turns: `yaw` degrees about the world's up axis (right positive), then
/// `pitch` degrees about its own right axis (up positive), so that no roll creeps in. From the
/// identity rotation it is the look at that yaw and pitch.
inline Quat turnLook(const Quat& rotation, float yaw, float pitch) {
    // Pitch up turns the forward axis towards +y, which is a negative turn about +x in these axes.
    const Quat turned = glm::angleAxis(glm::radians(yaw), kUp) * rotation;
    return glm::normalize(turned * glm::angleAxis(glm::radians(-pitch), kRight));
}

} // namespace engine
