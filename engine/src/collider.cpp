/*
 * Gives colliders their world bounds and answers world-space rays. Boxes and meshes are tested in
 * local space, by taking the ray through the inverse matrix and bringing the normal back to world
 * space. Spheres skip that and are tested in the world, with a radius taken from the largest
 * scale. Shape changes are reported to the engine's physics.
 */
#include "engine/collider.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/rigid_body.hpp"
#include "geometry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec3 toLocalPoint(const Mat4& inverse, const Vec3& p) {
    return Vec3(inverse * glm::vec4(p, 1.0f));
}
Vec3 toLocalDirection(const Mat4& inverse, const Vec3& d) {
    // With w at 0 the translation drops out. The result is not normalized, so a distance t marks
    // the same point on the local ray as on the world ray, and maxDistance needs no conversion.
    return Vec3(inverse * glm::vec4(d, 0.0f));
}

Vec3 worldNormal(const Mat4& toWorld, const Vec3& localNormal) {
    // Normals go through the inverse transpose so that non-uniform scale keeps them perpendicular.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
    // The inverse transpose changes the length under scale, hence the normalize.
    return glm::normalize(normalMatrix * localNormal);
}

} // namespace

RigidBody* Collider::attachedRigidBody() const {
    return object().getComponentInParent<RigidBody>();
}

Bounds Collider::worldBounds() const {
    const Bounds local = localBounds();
    if (local.empty())
        return local;
    const Mat4& m = transform().localToWorld();
    if (kind() == Kind::Sphere) {
        const auto& sphere = static_cast<const SphereCollider&>(*this);
        const Vec3 c = sphere.worldCentre();
        const float r = sphere.worldRadius();
        return {c - Vec3(r), c + Vec3(r)};
    }
    // Centre and half extents through the absolute matrix: the tight box of the transformed box.
    const Vec3 centre = Vec3(m * glm::vec4(local.centre(), 1.0f));
    const Vec3 half = local.size() * 0.5f;
    Vec3 extent(0.0f);
    // Turned 90 degrees about z, half extents (1, 2, 3) become (2, 1, 3); the absolute values keep
    // negative matrix entries from shrinking the box.
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m[0][i]) * half.x + std::fabs(m[1][i]) * half.y + std::fabs(m[2][i]) * half.z;
    return {centre - extent, centre + extent};
}

void Collider::shapeChanged() {
    // A collider without an owner has no engine to reach, so the change goes unreported.
    if (Object* o = ownerOrNull())
        o->engine().physics().touch();
}

std::optional<Collider::LocalHit> Collider::raycast(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance) const {
    const Mat4& toWorld = transform().localToWorld();
    return raycastCached(origin, direction, maxDistance, toWorld, glm::inverse(toWorld));
}

// Lets a caller reuse matrices across rays; `inverse` must be the inverse of `toWorld`, as nothing
// here checks it.
std::optional<Collider::LocalHit> Collider::raycastCached(const Vec3& origin, const Vec3& direction,
                                                          float maxDistance, const Mat4& toWorld,
                                                          const Mat4& inverse) const {
    if (kind() == Kind::Sphere)
        return raycastLocal(origin, direction, maxDistance, toWorld);
    return raycastLocal(toLocalPoint(inverse, origin), toLocalDirection(inverse, direction), maxDistance,
                        toWorld);
}

std::optional<Collider::LocalHit> BoxCollider::raycastLocal(const Vec3& origin, const Vec3& direction,
                                                            float maxDistance, const Mat4& toWorld) const {
    const Bounds b = localBounds();
    float t;
    int axis;
    float sign;
    if (!geometry::rayBoxFromOutside(origin, direction, b.min, b.max, maxDistance, t, axis, sign))
        return std::nullopt;
    Vec3 normal(0.0f);
    // The box face that was hit gives the normal: one axis, pointing to the side `sign` tells.
    normal[axis] = sign;
    return LocalHit{t, worldNormal(toWorld, normal)};
}

Vec3 SphereCollider::worldCentre() const {
    return transform().transformPoint(m_centre);
}

float SphereCollider::worldRadius() const {
    const Vec3 s = glm::abs(transform().lossyScale());
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; the absolute value lets mirrored axes count by
    // size.
    return m_radius * std::max({s.x, s.y, s.z});
}

std::optional<Collider::LocalHit> SphereCollider::raycastLocal(const Vec3& origin, const Vec3& direction,
                                                               float maxDistance, const Mat4&) const {
    // Spheres are tested in world space: under non-uniform scale they stay spheres.
    const Vec3 centre = worldCentre();
    float t;
    if (!geometry::raySphere(origin, direction, centre, worldRadius(), maxDistance, t))
        return std::nullopt;
    // Already a world-space normal, pointing from the centre to the hit point.
    return LocalHit{t, glm::normalize(origin + direction * t - centre)};
}

std::optional<Collider::LocalHit> MeshCollider::raycastLocal(const Vec3& origin, const Vec3& direction,
                                                             float maxDistance, const Mat4& toWorld) const {
    // Without a mesh, no ray hits.
    if (!m_mesh)
        return std::nullopt;
    const auto hit = m_mesh->raycast(origin, direction, maxDistance);
    if (!hit)
        return std::nullopt;
    return LocalHit{hit->distance, worldNormal(toWorld, hit->normal)};
}

} // namespace engine
