/*
 * Holds position, rotation and scale relative to a parent and works out the world values only when
 * they are asked for. Setters mark the transform and its descendants dirty, and localToWorld then
 * updates the ancestors before the transform itself. World rotation and scale are cached by the
 * same update, so their getters call localToWorld first.
 */
#include "engine/transform.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <algorithm>
#include <cassert>

namespace engine {

void Transform::setLocalPosition(const Vec3& position) {
    m_localPosition = position;
    markDirty();
}

void Transform::setLocalRotation(const Quat& rotation) {
    m_localRotation = glm::normalize(rotation);
    markDirty();
}

void Transform::setLocalScale(const Vec3& scale) {
    m_localScale = scale;
    markDirty();
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

void Transform::setPosition(const Vec3& position) {
    if (m_parent == nullptr)
        setLocalPosition(position);
    else
        setLocalPosition(m_parent->inverseTransformPoint(position));
}

Quat Transform::rotation() const {
    localToWorld();
    return m_worldRotation;
}

void Transform::setRotation(const Quat& rotation) {
    // Undoes the parent's rotation, so that parent times local gives the requested world rotation.
    if (m_parent == nullptr)
        setLocalRotation(rotation);
    else
        setLocalRotation(glm::inverse(m_parent->rotation()) * rotation);
}

void Transform::setPositionAndRotation(const Vec3& position, const Quat& rotation) {
    setPosition(position);
    setRotation(rotation);
}

Vec3 Transform::lossyScale() const {
    localToWorld();
    return m_worldScale;
}

const Mat4& Transform::localToWorld() const {
    if (m_dirty)
        update();
    return m_world;
}

void Transform::update() const {
    // Scaling the rotation's columns and then setting the translation makes a matrix that scales
    // first, rotates next and moves last.
    Mat4 local = glm::mat4_cast(m_localRotation);
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = glm::vec4(m_localPosition, 1.0f);
    if (m_parent != nullptr) {
        m_world = m_parent->localToWorld() * local;
        // Reads the parent's cached fields directly, which is valid only because localToWorld on
        // the line above has just refreshed them.
        m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
        m_worldScale = m_parent->m_worldScale * m_localScale;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_dirty = false;
    // Lets Physics::refresh see that the world matrix was recomputed.
    ++m_worldVersion;
}

void Transform::markDirty() {
    // A dirty transform has only dirty descendants, since updating one of them cleans its
    // ancestors first. Without this rule the early return would leave stale children.
    if (m_dirty)
        return;
    if (m_carriesCollider)
        m_object->engine().physics().touch();
    m_dirty = true;
    for (Transform* child : m_children)
        child->markDirty();
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = m_parent; t != nullptr; t = t->m_parent)
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::detachFromParent() {
    if (m_parent == nullptr)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent = nullptr;
}

void Transform::setParent(Transform* parent, Placement placement) {
    if (parent == m_parent)
        return;
    assert(parent == nullptr ||
           (&parent->object().engine() == &object().engine() && parent != this && !parent->isChildOf(*this)));
    // Taken while the old parent is still linked; after detaching, these would be computed from
    // the wrong chain.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    detachFromParent();
    m_parent = parent;
    if (parent != nullptr)
        parent->m_children.push_back(this);
    if (placement == Placement::KeepWorld) {
        if (parent == nullptr) {
            m_localPosition = worldPosition;
            m_localRotation = worldRotation;
            m_localScale = worldScale;
        } else {
            m_localPosition = parent->inverseTransformPoint(worldPosition);
            m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRotation);
            // Divides by the size of the parent's scale and puts its sign back: world 6 under a
            // parent of -2 gives 6 / 2 * -1 = -3. For a parent scale of 0 the lower limit avoids
            // dividing by zero and the sign makes the result 0.
            const Vec3 parentScale = parent->lossyScale();
            m_localScale =
                worldScale / glm::max(glm::abs(parentScale), Vec3(1e-20f)) * glm::sign(parentScale);
        }
    }
    // Force the whole subtree dirty: the early-out of markDirty relies on a clean start.
    m_dirty = false;
    markDirty();
    // The new parent may differ in activity from the old one, so this runs once the link is in
    // place.
    object().refreshActiveInTree();
}

} // namespace engine
