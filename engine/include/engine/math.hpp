#pragma once

// glm 0.9.9 uses compound assignment on volatile, which clang deprecates in C++20; every engine file
// reaches glm through this header first, so the one suppression covers them all.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-volatile"
#endif
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;
/// Red, green, blue, alpha, each 0 to 1.
using Colour = glm::vec4;

/// The engine's axes: +x right, +y up, +z forward (the direction a camera looks).
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

/// The identity rotation.
inline Quat identityRotation() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace engine
