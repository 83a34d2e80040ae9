#pragma once

// Exact ray and overlap tests shared by meshes and colliders. Rays are origin + t * direction; t is in
// units of |direction|, so a ray carried into a collider's local space by an affine map keeps its t.

#include "engine/math.hpp"

namespace engine::geometry {

Vec3 inverseDirection(const Vec3& direction);

/// Slab test; `enter` is the entry t clamped to 0 (0 when the origin is inside). Inline: it is the
/// inner loop of every broad phase.
inline bool rayBox(const Vec3& origin, const Vec3& inverse, const Vec3& min, const Vec3& max, float maxT,
                   float& enter) {
    float t0 = 0.0f, t1 = maxT;
    for (int axis = 0; axis < 3; ++axis) {
        float near = (min[axis] - origin[axis]) * inverse[axis];
        float far = (max[axis] - origin[axis]) * inverse[axis];
        if (near > far) {
            const float swap = near;
            near = far;
            far = swap;
        }
        // 0 * inf is NaN for an origin on the face of a parallel slab; these comparisons leave t0 and t1
        // unchanged for NaN, which treats the origin as inside that slab.
        t0 = near > t0 ? near : t0;
        t1 = far < t1 ? far : t1;
        if (t0 > t1)
            return false;
    }
    enter = t0;
    return true;
}

/// Like rayBox, but a ray starting inside the box does not hit it; `normalAxis` is the face axis
/// (0, 1, 2) and `normalSign` its sign.
bool rayBoxFromOutside(const Vec3& origin, const Vec3& direction, const Vec3& min, const Vec3& max,
                       float maxT, float& t, int& normalAxis, float& normalSign);

/// Both faces; t > 0 and t <= maxT.
bool rayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c,
                 float maxT, float& t);

/// A ray starting inside the sphere does not hit it.
bool raySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float maxT,
               float& t);

/// An oriented box in world space.
struct Obb {
    Vec3 centre;
    Vec3 axes[3]; // unit vectors
    Vec3 halfExtents;
};

bool overlapSpheres(const Vec3& ca, float ra, const Vec3& cb, float rb);
bool overlapSphereObb(const Vec3& centre, float radius, const Obb& box);
bool overlapObbs(const Obb& a, const Obb& b);

} // namespace engine::geometry
