/*
 * Ties components to objects and passes changes of activity down the transform tree. Each object
 * caches whether it and all its ancestors are active, so a change to its own flag or to its parent
 * has to go through refreshActiveInTree, which fires onEnable and onDisable. A component's
 * liveness combines that cached state with its own enabled flag.
 */
#include "engine/object.hpp"

#include "engine/engine.hpp"

#include <cassert>
#include <utility>

namespace engine {

namespace detail {

Handle handleOf(const Object& object) {
    if (object.m_destroyed)
        return {};
    return {object.m_engine->m_table, object.m_slot, object.m_generation};
}

Handle handleOf(const Component& component) {
    return handleOf(component.object());
}

} // namespace detail

Transform& Component::transform() const {
    return m_object->transform();
}
Engine& Component::engine() const {
    return m_object->engine();
}
bool Component::isLive() const {
    return m_enabled && m_object->isActiveInTree() && !m_object->destroyed();
}

Object::Object(Engine& engine, std::uint32_t slot, std::uint32_t generation)
    : m_engine(&engine), m_slot(slot), m_generation(generation), m_transform(*this) {}

Object::~Object() = default;

Object* Object::parent() const {
    return m_transform.parent() ? &m_transform.parent()->object() : nullptr;
}

// The reference is good only until the next call: a later lookup may swap another type into this
// place or grow the list.
Object::Lookup& Object::lookupFor(const std::type_info& type) const {
    // An object is asked about every type any part of the program looks for, a few of them hundreds
    // of times a frame: each answer found moves a place forward, so the busy ones come first.
    for (std::size_t i = 0; i < m_lookups.size(); ++i)
        if (m_lookups[i].type == &type) {
            if (i == 0)
                return m_lookups[0];
            std::swap(m_lookups[i], m_lookups[i - 1]);
            return m_lookups[i - 1];
        }
    return m_lookups.emplace_back(Lookup{&type, 0, nullptr, 0});
}

// The owner is set and the entry stored before the engine hears of the component, so
// componentAttached sees it in place.
void Object::attach(std::unique_ptr<Component> component, Copier copier) {
    assert(!m_destroyed);
    component->m_object = this;
    Component& added = *component;
    m_components.push_back({std::move(component), copier});
    m_engine->componentAttached(added);
}

void Object::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    refreshActiveInTree();
}

// Stops where the result is unchanged, since everything below depends only on this value. The
// cached flag is written before the callbacks and the children, which read it.
void Object::refreshActiveInTree() {
    const Object* p = parent();
    const bool now = m_active && (p == nullptr || p->m_activeInTree);
    if (now == m_activeInTree)
        return;
    m_activeInTree = now;
    if (now)
        m_engine->objectActivated(*this);
    if (!m_destroyed) {
        for (const Entry& entry : m_components) {
            if (entry.component->enabled()) {
                now ? entry.component->onEnable() : entry.component->onDisable();
            }
        }
    }
    for (Transform* child : m_transform.children())
        child->object().refreshActiveInTree();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    // Liveness is compared before and after, so toggling a component on an inactive object changes
    // the flag without a callback.
    const bool wasActive = isLive();
    m_enabled = enabled;
    if (isLive() != wasActive)
        enabled ? onEnable() : onDisable();
}

} // namespace engine
