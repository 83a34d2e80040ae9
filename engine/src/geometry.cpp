/*
 * Implements the narrow-phase tests: rays against boxes, triangles and spheres, and overlaps
 * between spheres and oriented boxes. The functions are free of shared state and depend only on
 * their arguments. Ray tests accept a hit only for t above 0 and up to maxT, and write their
 * outputs only when they return true. Overlap tests count touching shapes as overlapping.
 */
#include "geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::geometry {

Vec3 inverseDirection(const Vec3& d) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Signed infinities keep the slab test right for axis-parallel rays.
    auto inv = [](float v) { return v != 0.0f ? 1.0f / v : (std::signbit(v) ? -kInf : kInf); };
    return {inv(d.x), inv(d.y), inv(d.z)};
}

// Intersects the ray's t ranges inside the three slabs and remembers which axis was entered last,
// since that face is the one hit. From (-3, 0, 0) along +x, a box from -1 to 1 gives near 2 and
// far 4, so t is 2 on axis 0 with sign -1.
bool rayBoxFromOutside(const Vec3& origin, const Vec3& direction, const Vec3& min, const Vec3& max,
                       float maxT, float& t, int& normalAxis, float& normalSign) {
    float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
    int axis0 = -1;
    float sign0 = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A parallel ray never crosses this slab, so it must start within it, faces included; the
        // axis then sets no limit on t.
        if (direction[axis] == 0.0f) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis])
                return false;
            continue;
        }
        const float inv = 1.0f / direction[axis];
        float near = (min[axis] - origin[axis]) * inv, far = (max[axis] - origin[axis]) * inv;
        float sign = -1.0f;
        if (near > far) {
            std::swap(near, far);
            sign = 1.0f;
        }
        // The strict test lets the lower axis win when a ray enters exactly at an edge or corner.
        if (near > t0) {
            t0 = near;
            axis0 = axis;
            sign0 = sign;
        }
        t1 = std::min(t1, far);
        if (t0 > t1)
            return false;
    }
    // No axis is set for a zero direction. An entry at or below 0 means the origin is inside or on
    // the entry face, or the box lies behind.
    if (axis0 < 0 || t0 <= 0.0f || t0 > maxT)
        return false;
    t = t0;
    normalAxis = axis0;
    normalSign = sign0;
    return true;
}

// Möller–Trumbore: u and v are the weights of b and c at the hit point. For a = (0,0,0), b =
// (1,0,0), c = (0,1,0), a ray from (0.25, 0.25, 1) along -z gives det 1, u 0.25, v 0.25 and t 1.
bool rayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c,
                 float maxT, float& t) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // Zero for a ray parallel to the plane or a triangle without area. The sign is not tested,
    // which is what lets both faces be hit.
    if (det == 0.0f)
        return false;
    const float invDet = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = glm::dot(s, p) * invDet;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * invDet;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = glm::dot(e2, q) * invDet;
    if (hit <= 0.0f || hit > maxT)
        return false;
    t = hit;
    return true;
}

bool raySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float maxT,
               float& t) {
    const Vec3 m = origin - centre;
    const float c = glm::dot(m, m) - radius * radius;
    // Not positive means the origin is inside or on the sphere.
    if (c <= 0.0f)
        return false;
    const float a = glm::dot(direction, direction);
    const float b = glm::dot(m, direction);
    // The ray points away from the centre or sideways, so from outside it cannot hit.
    if (b >= 0.0f || a == 0.0f)
        return false;
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f)
        return false;
    // The smaller root is the entry point; b is half the usual coefficient, hence no factors 2 and
    // 4. From 5 units away, heading at a sphere of radius 1, c is 24 and t is 5 - 1 = 4.
    const float hit = (-b - std::sqrt(discriminant)) / a;
    if (hit <= 0.0f || hit > maxT)
        return false;
    t = hit;
    return true;
}

bool overlapSpheres(const Vec3& ca, float ra, const Vec3& cb, float rb) {
    const Vec3 d = ca - cb;
    return glm::dot(d, d) <= (ra + rb) * (ra + rb);
}

bool overlapSphereObb(const Vec3& centre, float radius, const Obb& box) {
    const Vec3 d = centre - box.centre;
    Vec3 closest = box.centre;
    for (int i = 0; i < 3; ++i) {
        // Clamping the offset along each axis yields the box point nearest the centre. A centre
        // inside the box is its own nearest point, so the gap is 0.
        const float along = glm::clamp(glm::dot(d, box.axes[i]), -box.halfExtents[i], box.halfExtents[i]);
        closest += along * box.axes[i];
    }
    const Vec3 gap = centre - closest;
    return glm::dot(gap, gap) <= radius * radius;
}

bool overlapObbs(const Obb& a, const Obb& b) {
    // Separating axes: the six face normals and the nine edge cross products.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f; // near-parallel edges give near-zero crosses
        }
    const Vec3 d = b.centre - a.centre;
    // The offset between centres in a's frame, matching r, which holds b's axes in that frame.
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // The boxes are apart along an axis when the centre distance exceeds the sum of both
        // projected half sizes. One such axis proves separation, so the function can return at
        // once.
        if (std::fabs(t[i]) > ea[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(along) > ra + eb[j])
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The axis is a's edge i crossed with b's edge j. It is not normalised, but both sides
            // of the comparison scale alike.
            const float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(along) > ra + rb)
                return false;
        }
    }
    return true;
}

} // namespace engine::geometry
