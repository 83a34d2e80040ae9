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
    return c.enabled() && c.object().activeInHierarchy() && !c.object().destroyed();
}

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

struct Volume {
    bool sphere = false;
    Vec3 centre{0.0f};
    float radius = 0.0f;
    geometry::Obb box{};
};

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
    for (int i = 0; i < 3; ++i) {
        const Vec3 axis(m[i]);
        const float length = glm::length(axis);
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
    m_colliders.push_back(&collider);
    m_cache.emplace_back();
}

void Physics::add(RigidBody& body) {
    m_bodies.push_back(&body);
}

void Physics::removeDestroyed() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        if (m_colliders[i]->object().destroyed())
            continue;
        m_colliders[kept] = m_colliders[i];
        m_cache[kept] = m_cache[i];
        ++kept;
    }
    m_colliders.resize(kept);
    m_cache.resize(kept);
    std::erase_if(m_bodies, [](RigidBody* b) { return b->object().destroyed(); });
}

void Physics::refreshBounds() const {
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        const Collider& c = *m_colliders[i];
        Cache& cache = m_cache[i];
        const std::uint64_t version = c.transform().worldVersion();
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
            break;
        }
        }
        if (!fresh) {
            cache.bounds = c.worldBounds();
            cache.transformVersion = version;
        }
    }
}

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           TriggerHits triggers) const {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f))
        return std::nullopt;
    const Vec3 unit = direction / length;
    const Vec3 inverse = geometry::inverseDirection(unit);
    refreshBounds();

    float best = maxDistance;
    const Collider* bestCollider = nullptr;
    Vec3 bestNormal(0.0f);
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        const Bounds& b = m_cache[i].bounds;
        float enter;
        if (b.empty() || !geometry::rayBox(origin, inverse, b.min, b.max, best, enter))
            continue;
        const Collider& c = *m_colliders[i];
        if (!usable(c) || (triggers == TriggerHits::Ignore && c.isTrigger()))
            continue;
        if (auto hit = c.raycast(origin, unit, best)) {
            best = hit->distance;
            bestCollider = &c;
            bestNormal = hit->normal;
        }
    }
    if (bestCollider == nullptr)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = const_cast<Collider*>(bestCollider);
    hit.rigidBody = bestCollider->attachedRigidBody();
    hit.object = hit.rigidBody ? &hit.rigidBody->object() : &bestCollider->object();
    hit.distance = best;
    hit.point = origin + unit * best;
    hit.normal = bestNormal;
    return hit;
}

void Physics::integrate(float dt) {
    for (RigidBody* body : m_bodies)
        if (body->object().activeInHierarchy() && !body->object().destroyed())
            body->integrate(dt);
}

void Physics::findTriggerOverlaps(std::vector<std::pair<Collider*, Collider*>>& out) const {
    refreshBounds();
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
            if (!overlaps(m_cache[i].bounds, m_cache[j].bounds) || !overlaps(volume, volumeOf(*other)))
                continue;
            out.emplace_back(trigger, other);
        }
    }
}

} // namespace engine
