/*
 * Answers ray and trigger queries over the registered colliders and steps the rigid bodies. Each
 * query first calls refresh, which recomputes the bounds of colliders that moved or changed shape
 * and rebuilds a bounding box tree when needed. Rays walk that tree, while trigger overlaps
 * compare pairs directly. The collider, cache and bounds lists share one index, so they must grow,
 * shrink and reorder together.
 */
#include "engine/physics.hpp"

#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "engine/rigid_body.hpp"
#include "geometry.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

bool usable(const Collider& c) {
    return c.enabled() && c.object().isActiveInTree() && !c.object().destroyed();
}

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Shape for the overlap test: a sphere uses centre and radius, everything else uses box.
struct Volume {
    bool sphere = false;
    Vec3 centre{0.0f};
    float radius = 0.0f;
    geometry::Obb box{};
};

// Puts a collider into world space. A mesh is stood in for by the box around its local bounds, so
// overlaps with it are coarser than its triangles.
Volume volumeOf(const Collider& c) {
    Volume v;
    if (c.kind() == Collider::Kind::Sphere) {
        const auto& s = static_cast<const SphereCollider&>(c);
        v.sphere = true;
        v.centre = s.worldCentre();
        v.radius = s.worldRadius();
        return v;
    }
    Bounds local;
    if (c.kind() == Collider::Kind::Box) {
        const auto& b = static_cast<const BoxCollider&>(c);
        local = {b.centre() - b.size() * 0.5f, b.centre() + b.size() * 0.5f};
    } else if (const auto& mesh = static_cast<const MeshCollider&>(c).mesh()) {
        local = mesh->bounds();
    }
    const Mat4& m = c.transform().localToWorld();
    v.box.centre = Vec3(m * glm::vec4(local.centre(), 1.0f));
    // Each matrix column is a local axis with its scale in it. The length moves into the half
    // extent: a box 2 wide under a scale of 3 gets 2 * 0.5 * 3 = 3.
    for (int i = 0; i < 3; ++i) {
        const Vec3 axis(m[i]);
        const float length = glm::length(axis);
        // An axis scaled to zero has no direction, and dividing by its length would give NaN.
        v.box.axes[i] = length > 0.0f ? axis / length : Vec3(0.0f);
        v.box.halfExtents[i] = local.size()[i] * 0.5f * length;
    }
    return v;
}

bool overlaps(const Volume& a, const Volume& b) {
    if (a.sphere && b.sphere)
        return geometry::overlapSpheres(a.centre, a.radius, b.centre, b.radius);
    if (a.sphere)
        return geometry::overlapSphereObb(a.centre, a.radius, b.box);
    if (b.sphere)
        return geometry::overlapSphereObb(b.centre, b.radius, a.box);
    return geometry::overlapObbs(a.box, b.box);
}

} // namespace

void Physics::add(Collider& collider) {
    // From now on Transform::markDirty reports moves of this object to physics; without the flag,
    // refresh would not learn of them.
    collider.transform().m_carriesCollider = true;
    m_colliders.push_back(&collider);
    m_cache.emplace_back();
    m_bounds.emplace_back();
    // Zero makes the next refresh take the full pass as long as m_epoch is not zero, which fills
    // the blank cache and bounds added above.
    m_refreshedEpoch = 0;
    m_treeValid = false;
}

void Physics::add(RigidBody& body) {
    m_bodies.push_back(&body);
}

// Reads the object through each stored pointer, so it has to run before destroyed objects are
// freed. Survivors slide down in order, which keeps the three lists aligned and the registration
// order that findTriggerOverlaps relies on.
void Physics::removeDestroyed() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        if (m_colliders[i]->object().destroyed())
            continue;
        m_colliders[kept] = m_colliders[i];
        m_cache[kept] = m_cache[i];
        m_bounds[kept] = m_bounds[i];
        ++kept;
    }
    if (kept != m_colliders.size()) {
        m_colliders.resize(kept);
        m_cache.resize(kept);
        m_bounds.resize(kept);
        m_refreshedEpoch = 0;
        m_treeValid = false;
    }
    std::erase_if(m_bodies, [](RigidBody* b) { return b->object().destroyed(); });
}

// When the epoch has moved on, every collider is compared with its cache; otherwise only mesh
// versions are checked. The tree is rebuilt if bounds changed or colliders were added or removed.
void Physics::refresh() const {
    bool changed = false;
    if (m_refreshedEpoch != m_epoch) {
        m_meshColliders.clear();
        for (std::size_t i = 0; i < m_colliders.size(); ++i) {
            const Collider& c = *m_colliders[i];
            Cache& cache = m_cache[i];
            const std::uint64_t version = c.transform().worldVersion();
            // The shape checks below can only turn this false. Each case also stores the current
            // values, so the next pass compares against them.
            bool fresh = cache.transformVersion == version;
            switch (c.kind()) {
            case Collider::Kind::Box: {
                const auto& box = static_cast<const BoxCollider&>(c);
                fresh = fresh && cache.size == box.size() && cache.centre == box.centre();
                cache.size = box.size();
                cache.centre = box.centre();
                break;
            }
            case Collider::Kind::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(c);
                fresh = fresh && cache.radius == sphere.radius() && cache.centre == sphere.centre();
                cache.radius = sphere.radius();
                cache.centre = sphere.centre();
                break;
            }
            case Collider::Kind::Mesh: {
                const Mesh* mesh = static_cast<const MeshCollider&>(c).mesh().get();
                const std::uint64_t meshVersion = mesh ? mesh->version() : 0;
                fresh = fresh && cache.mesh == mesh && cache.meshVersion == meshVersion;
                cache.mesh = mesh;
                cache.meshVersion = meshVersion;
                if (mesh)
                    m_meshColliders.push_back(static_cast<std::int32_t>(i));
                break;
            }
            }
            if (!fresh) {
                m_bounds[i] = c.worldBounds();
                // Kept for raycast, which would otherwise invert the matrix for each collider it
                // tests.
                cache.inverse = glm::inverse(c.transform().localToWorld());
                cache.transformVersion = version;
                changed = true;
            }
        }
        m_refreshedEpoch = m_epoch;
    } else {
        // Meshes know nothing of the engine, so their edits are found by version.
        for (std::int32_t i : m_meshColliders) {
            // Only colliders that have a mesh enter this list, so the cached pointer is not null.
            // The inverse matrix stays as it is, because it depends on the transform alone.
            Cache& cache = m_cache[i];
            if (cache.mesh->version() != cache.meshVersion) {
                cache.meshVersion = cache.mesh->version();
                m_bounds[i] = m_colliders[i]->worldBounds();
                changed = true;
            }
        }
    }
    if (changed || !m_treeValid)
        rebuildTree();
}

// Builds the tree top down without recursion. A leaf holds a range of m_order in first and count;
// an inner node has count 0 and first naming its left child, with the right child just after it.
void Physics::rebuildTree() const {
    m_nodes.clear();
    m_order.clear();
    // Colliders with empty bounds stay out of the tree, so no ray reaches them.
    for (std::size_t i = 0; i < m_bounds.size(); ++i)
        if (!m_bounds[i].empty())
            m_order.push_back(static_cast<std::int32_t>(i));
    m_treeValid = true;
    if (m_order.empty())
        return;
    constexpr std::int32_t kLeafSize = 2;
    m_nodes.push_back({{}, 0, static_cast<std::int32_t>(m_order.size())});
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const std::int32_t index = stack.back();
        stack.pop_back();
        // Copied out, and the node is addressed by index throughout, because the push_back calls
        // below may move m_nodes.
        const std::int32_t first = m_nodes[index].first, count = m_nodes[index].count;
        Bounds bounds, centres;
        for (std::int32_t k = first; k < first + count; ++k) {
            const Bounds& b = m_bounds[m_order[k]];
            bounds.include(b.min);
            bounds.include(b.max);
            centres.include(b.centre());
        }
        m_nodes[index].bounds = bounds;
        if (count <= kLeafSize)
            continue;
        const Vec3 extent = centres.size();
        // Splits along the axis where the centres spread furthest; ties go to x, then y.
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        auto begin = m_order.begin() + first, middle = begin + count / 2, end = begin + count;
        // Only the halves matter, not the order inside them, so a full sort is not needed.
        // Splitting by count divides even colliders with the same centre: 5 become 2 and 3, and
        // the 3 become 1 and 2.
        std::nth_element(begin, middle, end, [&](std::int32_t a, std::int32_t b) {
            return m_bounds[a].centre()[axis] < m_bounds[b].centre()[axis];
        });
        const auto left = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.push_back({{}, first, count / 2});
        m_nodes.push_back({{}, first + count / 2, count - count / 2});
        m_nodes[index].first = left;
        m_nodes[index].count = 0;
        stack.push_back(left + 1);
        stack.push_back(left);
    }
}

// Finds the nearest hit. The direction may have any length, as it is normalised, and maxDistance
// is in world units.
std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           TriggerHits triggers) const {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(length > 0.0f) || !(maxDistance > 0.0f))
        return std::nullopt;
    refresh();
    if (m_nodes.empty())
        return std::nullopt;
    const Vec3 unit = direction / length;
    const Vec3 inverse = geometry::inverseDirection(unit);

    // Shrinks with each hit, so boxes that start beyond the nearest hit so far are skipped.
    float best = maxDistance;
    const Collider* bestCollider = nullptr;
    Vec3 bestNormal(0.0f);
    std::int32_t stack[64]; // the tree is balanced: depth is log2 of the collider count
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = m_nodes[stack[--top]];
        float enter;
        if (!geometry::rayBox(origin, inverse, node.bounds.min, node.bounds.max, best, enter))
            continue;
        if (node.count == 0) {
            // An inner node is popped and two are pushed, so the stack grows by at most one entry
            // per level. The left child goes on last and is visited first.
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
            continue;
        }
        for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
            const std::int32_t i = m_order[k];
            const Bounds& b = m_bounds[i];
            // A leaf with one collider has that collider's bounds, which were tested just above.
            if (node.count > 1 && !geometry::rayBox(origin, inverse, b.min, b.max, best, enter))
                continue;
            const Collider& c = *m_colliders[i];
            // Activity is checked here because the tree also holds disabled and inactive
            // colliders; switching one off needs no rebuild.
            if (!usable(c) || (triggers == TriggerHits::Ignore && c.isTrigger()))
                continue;
            if (auto hit =
                    c.raycastCached(origin, unit, best, c.transform().localToWorld(), m_cache[i].inverse)) {
                best = hit->distance;
                bestCollider = &c;
                bestNormal = hit->normal;
            }
        }
    }
    if (bestCollider == nullptr)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = const_cast<Collider*>(bestCollider);
    hit.rigidBody = bestCollider->attachedRigidBody();
    // A collider with a rigid body reports the body's object, which may be an ancestor rather than
    // the one carrying the collider.
    hit.object = hit.rigidBody ? &hit.rigidBody->object() : &bestCollider->object();
    hit.distance = best;
    hit.point = origin + unit * best;
    hit.normal = bestNormal;
    return hit;
}

// A body skipped here keeps the force added to it, since RigidBody::integrate is what clears it.
void Physics::integrate(float dt) {
    for (RigidBody* body : m_bodies)
        if (body->object().isActiveInTree() && !body->object().destroyed())
            body->integrate(dt);
}

// Appends to out without clearing it, with the trigger first in each pair. Triggers at 1 and 4
// give only (1, 4), while a trigger at 4 and a solid collider at 1 give (4, 1).
void Physics::findTriggerOverlaps(std::vector<std::pair<Collider*, Collider*>>& out) const {
    refresh();
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        Collider* trigger = m_colliders[i];
        if (!trigger->isTrigger() || !usable(*trigger))
            continue;
        const Volume volume = volumeOf(*trigger);
        for (std::size_t j = 0; j < m_colliders.size(); ++j) {
            Collider* other = m_colliders[j];
            // A pair of triggers is reported once, from the one registered first.
            if (j == i || (other->isTrigger() && j < i) || &other->object() == &trigger->object() ||
                !usable(*other))
                continue;
            // The cheap test of world bounds comes first, so the other volume is built only for
            // pairs that pass it.
            if (!overlaps(m_bounds[i], m_bounds[j]) || !overlaps(volume, volumeOf(*other)))
                continue;
            out.emplace_back(trigger, other);
        }
    }
}

} // namespace engine
