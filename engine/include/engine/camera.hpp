#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <string_view>

namespace engine {

/// A camera looking along its object's forward (+z) axis. The view camera is the first enabled camera
/// on an active object tagged kViewCameraTag. Main thread only.
class Camera : public Component {
public:
    static constexpr std::string_view kViewCameraTag = "ViewCamera";

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    /// Clip distances in world units.
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Colour clearColour{0.0f, 0.0f, 0.0f, 1.0f};

    /// Right-handed projection looking down +z, for a backend; `aspect` is width over height.
    Mat4 projection(float aspect) const;
    /// World to camera space.
    Mat4 view() const;
};

} // namespace engine
