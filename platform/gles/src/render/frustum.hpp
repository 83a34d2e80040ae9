#pragma once

// What an eye can see, for skipping meshes wholly outside its view.

#include "engine/math.hpp"

#include <array>

namespace platform::gles::render {

/// The six planes of a view-projection matrix (GL clip space), normals pointing inwards.
class Frustum {
public:
    explicit Frustum(const engine::Mat4& viewProjection) {
        const glm::mat4 m = glm::transpose(viewProjection);
        m_planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (glm::vec4& p : m_planes)
            p /= glm::length(engine::Vec3(p));
    }
    /// False only when the sphere lies wholly outside one plane; a sphere near a corner may pass.
    bool mayContain(const engine::Vec3& centre, float radius) const {
        for (const glm::vec4& p : m_planes)
            if (glm::dot(engine::Vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }

private:
    std::array<glm::vec4, 6> m_planes;
};

} // namespace platform::gles::render
