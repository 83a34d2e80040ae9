#include "engine/camera.hpp"

#include "engine/object.hpp"

namespace engine {

Mat4 Camera::projection(float aspect) const {
    // glm looks down -z; flipping z makes the engine's +z forward.
    Mat4 flip(1.0f);
    flip[2][2] = -1.0f;
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip) * flip;
}

Mat4 Camera::view() const {
    const Transform& t = transform();
    const Mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    return glm::translate(rotation, -t.position());
}

} // namespace engine
