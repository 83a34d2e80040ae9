#pragma once

#include "engine/math.hpp"
#include "engine/mesh.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class Object;
class RigidBody;

/// Whether a query sees trigger colliders.
enum class TriggerHits { Include, Ignore };

/// The nearest hit of a ray. Pointers are valid until the next safe point of the frame; keep a Ref to
/// hold on to the object.
struct RaycastHit {
    Collider* collider = nullptr;
    /// The collider's attached rigid body, or null.
    RigidBody* rigidBody = nullptr;
    /// The rigid body's object if there is a body, else the collider's object.
    Object* object = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    /// World units from the ray's origin.
    float distance = 0.0f;
};

/// Colliders and rigid bodies of one engine: ray casts, the fixed step and trigger overlaps. The
/// engine registers components as they are attached. Main thread only.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Nearest collider hit along the ray; `direction` need not be unit. Unlimited length by default.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kInfinity,
                                      TriggerHits triggers = TriggerHits::Include) const;

    /// Integrates every non-kinematic body over `dt` seconds and clears the forces.
    void integrate(float dt);
    /// Pairs (trigger, other) of active colliders that overlap now, in trigger registration order. Two
    /// triggers that overlap give one pair.
    void findTriggerOverlaps(std::vector<std::pair<Collider*, Collider*>>& out) const;

    const std::vector<Collider*>& colliders() const { return m_colliders; }
    const std::vector<RigidBody*>& rigidBodies() const { return m_bodies; }

private:
    friend class Engine;
    friend class Transform;
    friend class Collider;
    void add(Collider& collider);
    void add(RigidBody& body);
    void removeDestroyed();
    // Something that can move or reshape a collider changed; the next query re-reads the colliders.
    void touch() { ++m_epoch; }
    void refresh() const;
    void rebuildTree() const;

    std::vector<Collider*> m_colliders;
    std::vector<RigidBody*> m_bodies;
    std::uint64_t m_epoch = 1;

    // Broad phase: world bounds per collider (parallel to m_colliders) in a bounding-volume tree,
    // re-read only when m_epoch or a mesh version moved, rebuilt only when some bounds changed.
    struct Cache {
        std::uint64_t transformVersion = 0;
        std::uint64_t meshVersion = 0;
        const Mesh* mesh = nullptr;
        Vec3 size{0.0f}, centre{0.0f};
        float radius = 0.0f;
        Mat4 inverse{1.0f};
    };
    struct Node {
        Bounds bounds;
        std::int32_t first; // leaf: first entry of m_order; inner: left child
        std::int32_t count; // leaf: collider count; inner: 0
    };
    mutable std::vector<Cache> m_cache;
    mutable std::vector<Bounds> m_bounds;
    mutable std::vector<std::int32_t> m_meshColliders;
    mutable std::vector<Node> m_nodes;
    mutable std::vector<std::int32_t> m_order;
    mutable std::uint64_t m_refreshedEpoch = 0;
    mutable bool m_treeValid = false;
};

} // namespace engine
