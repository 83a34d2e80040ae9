#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class Object;

/// How a change of parent treats the placement of the child.
enum class Placement {
    KeepWorld, ///< the child stays where it is in the world; its local values change
    KeepLocal, ///< the child keeps its local values and moves with its new parent
};

/// Placement of an object: local position, rotation and scale relative to the parent, and the world
/// placement derived from them (cached, recomputed on demand). Part of its Object; main thread only.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *m_object; }

    /// Local position in the parent's units.
    const Vec3& localPosition() const { return m_localPosition; }
    void setLocalPosition(const Vec3& position);
    const Quat& localRotation() const { return m_localRotation; }
    void setLocalRotation(const Quat& rotation);
    const Vec3& localScale() const { return m_localScale; }
    void setLocalScale(const Vec3& scale);

    /// World position in world units.
    Vec3 position() const;
    void setPosition(const Vec3& position);
    /// World rotation: the parent's world rotation times the local rotation.
    Quat rotation() const;
    void setRotation(const Quat& rotation);
    void setPositionAndRotation(const Vec3& position, const Quat& rotation);
    /// World scale as the product of the local scales (exact without rotated non-uniform scale).
    Vec3 lossyScale() const;

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& local) const { return Vec3(localToWorld() * glm::vec4(local, 1.0f)); }
    Vec3 inverseTransformPoint(const Vec3& world) const {
        return Vec3(worldToLocal() * glm::vec4(world, 1.0f));
    }
    /// A direction rotated by the world rotation (scale ignored).
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    /// Unit vectors of the world rotation.
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    Transform* parent() const { return m_parent; }
    /// Children in the order they were attached.
    const std::vector<Transform*>& children() const { return m_children; }
    /// Null makes the object a root. Asserts on a parent from another engine or a cycle.
    void setParent(Transform* parent, Placement placement = Placement::KeepWorld);
    bool isChildOf(const Transform& ancestor) const;

    /// Changes whenever the cached world placement is recomputed; caches of derived data compare it.
    std::uint64_t worldVersion() const {
        localToWorld();
        return m_worldVersion;
    }

private:
    friend class Object;
    friend class Engine;
    friend class Physics;
    explicit Transform(Object& object) : m_object(&object) {}
    void markDirty();
    void update() const;
    void detachFromParent();

    Object* m_object;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = identityRotation();
    Vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    mutable Mat4 m_world{1.0f};
    mutable Quat m_worldRotation = identityRotation();
    mutable Vec3 m_worldScale{1.0f};
    mutable std::uint64_t m_worldVersion = 0;
    // Invariant: a dirty transform has only dirty descendants, so marking can stop at a dirty child.
    mutable bool m_dirty = true;
    // Physics re-reads its colliders' placements after a move of any of them; the head moves every
    // frame and carries none.
    bool m_carriesCollider = false;
};

} // namespace engine
