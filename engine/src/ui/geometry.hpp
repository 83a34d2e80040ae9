#pragma once

#include "engine/math.hpp"

#include <optional>

namespace engine::ui::detail {

struct PlaneHit {
    /// Along the ray, in units of the ray's direction.
    float t = 0.0f;
    Vec3 point{0.0f};
    /// The point in the plane's own x-y coordinates.
    Vec2 local{0.0f};
};

// The local x-y coordinates of `point` for the plane spanned by the matrix's x and y axes, found by
// least squares so that a zero z scale (a flattened element) still works.
inline std::optional<Vec2> planeCoordinates(const Mat4& toSpace, const Vec3& point) {
    const Vec3 origin(toSpace[3]);
    const Vec3 ax(toSpace[0]);
    const Vec3 ay(toSpace[1]);
    const float aa = glm::dot(ax, ax), ab = glm::dot(ax, ay), bb = glm::dot(ay, ay);
    const float det = aa * bb - ab * ab;
    if (!(det > 1e-20f))
        return std::nullopt;
    const Vec3 w = point - origin;
    const float aw = glm::dot(ax, w), bw = glm::dot(ay, w);
    return Vec2((bb * aw - ab * bw) / det, (aa * bw - ab * aw) / det);
}

// Where the ray meets the z = 0 plane of the element whose local-to-space matrix is `toSpace`.
inline std::optional<PlaneHit> intersectPlane(const Mat4& toSpace, const Vec3& origin, const Vec3& direction,
                                              bool allowBehind) {
    const Vec3 planeOrigin(toSpace[3]);
    const Vec3 normal = glm::cross(Vec3(toSpace[0]), Vec3(toSpace[1]));
    const float normalLength = glm::length(normal);
    if (!(normalLength > 1e-12f))
        return std::nullopt;
    const float denom = glm::dot(direction, normal);
    if (std::abs(denom) <= 1e-7f * normalLength * glm::length(direction))
        return std::nullopt;
    const float t = glm::dot(planeOrigin - origin, normal) / denom;
    if (!allowBehind && t < 0.0f)
        return std::nullopt;
    PlaneHit hit;
    hit.t = t;
    hit.point = origin + t * direction;
    const auto local = planeCoordinates(toSpace, hit.point);
    if (!local)
        return std::nullopt;
    hit.local = *local;
    return hit;
}

} // namespace engine::ui::detail
