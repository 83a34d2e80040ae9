#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/mesh.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class RigidBody;

/// Shape for ray casts and trigger volumes, in the local space of its object (so it moves, turns and
/// scales with it). A disabled collider, or one on an inactive object, is ignored by every query.
/// Main thread only.
class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Mesh };
    Kind kind() const { return m_kind; }

    /// A trigger reports overlaps (onTriggerStay) instead of acting as a solid.
    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger) { m_isTrigger = trigger; }

    /// The rigid body on this object or its nearest ancestor, or null.
    RigidBody* attachedRigidBody() const;

    /// World-space bounding box of the shape.
    Bounds worldBounds() const;

    struct LocalHit {
        float distance;
        Vec3 normal; // world space, unit
    };
    /// Nearest hit with 0 < distance <= maxDistance along a world ray with unit direction. A ray that
    /// starts inside a box or a sphere does not hit it; a mesh is hit from both faces.
    std::optional<LocalHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;

protected:
    explicit Collider(Kind kind) : m_kind(kind) {}
    /// Tells the physics world that the shape changed, so its broad phase is rebuilt.
    void shapeChanged();
    Collider(const Collider& other) = default;
    /// Bounds of the shape in local space.
    virtual Bounds localBounds() const = 0;
    virtual std::optional<LocalHit> raycastLocal(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 const Mat4& toWorld) const = 0;

private:
    friend class Physics;
    // raycast with the inverse of the world matrix already at hand (the physics world caches it).
    std::optional<LocalHit> raycastCached(const Vec3& origin, const Vec3& direction, float maxDistance,
                                          const Mat4& toWorld, const Mat4& inverse) const;

    Kind m_kind;
    bool m_isTrigger = false;
};

/// An oriented box: `centre` and `size` in local units.
class BoxCollider : public Collider {
public:
    explicit BoxCollider(Vec3 size = Vec3(1.0f), Vec3 centre = Vec3(0.0f))
        : Collider(Kind::Box), m_size(size), m_centre(centre) {}
    const Vec3& size() const { return m_size; }
    void setSize(const Vec3& size) {
        m_size = size;
        shapeChanged();
    }
    const Vec3& centre() const { return m_centre; }
    void setCentre(const Vec3& centre) {
        m_centre = centre;
        shapeChanged();
    }

protected:
    Bounds localBounds() const override { return {m_centre - m_size * 0.5f, m_centre + m_size * 0.5f}; }
    std::optional<LocalHit> raycastLocal(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         const Mat4& toWorld) const override;

private:
    Vec3 m_size;
    Vec3 m_centre;
};

/// A sphere: `centre` in local units; the world radius is `radius` times the largest scale component.
class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, Vec3 centre = Vec3(0.0f))
        : Collider(Kind::Sphere), m_radius(radius), m_centre(centre) {}
    float radius() const { return m_radius; }
    void setRadius(float radius) {
        m_radius = radius;
        shapeChanged();
    }
    const Vec3& centre() const { return m_centre; }
    void setCentre(const Vec3& centre) {
        m_centre = centre;
        shapeChanged();
    }
    /// World centre and radius.
    Vec3 worldCentre() const;
    float worldRadius() const;

protected:
    Bounds localBounds() const override { return {m_centre - Vec3(m_radius), m_centre + Vec3(m_radius)}; }
    std::optional<LocalHit> raycastLocal(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         const Mat4& toWorld) const override;

private:
    float m_radius;
    Vec3 m_centre;
};

/// Triangles of a shared mesh; edits of the mesh are picked up by the next query. As a trigger volume
/// (and when overlapped) it counts as the oriented box of the mesh's bounds.
class MeshCollider : public Collider {
public:
    explicit MeshCollider(std::shared_ptr<const Mesh> mesh = nullptr)
        : Collider(Kind::Mesh), m_mesh(std::move(mesh)) {}
    const std::shared_ptr<const Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<const Mesh> mesh) {
        m_mesh = std::move(mesh);
        shapeChanged();
    }

protected:
    Bounds localBounds() const override { return m_mesh ? m_mesh->bounds() : Bounds{}; }
    std::optional<LocalHit> raycastLocal(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         const Mat4& toWorld) const override;

private:
    std::shared_ptr<const Mesh> m_mesh;
};

} // namespace engine
