#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

/// How to make an object; positions are local to `parent` (world when it is null).
struct ObjectDef {
    std::string name{};
    std::string tag{};
    Object* parent = nullptr;
    Vec3 position{0.0f};
    Quat rotation = identityRotation();
    Vec3 scale{1.0f};
    bool active = true;
};

/// A node of the scene: name, tag, active flag, a Transform and components. Made and destroyed by the
/// Engine, which owns it; hold a Ref<Object> across frames, a plain pointer only within one.
/// Main thread only.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    /// Empty when untagged; compared exactly, case included.
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool hasTag(std::string_view tag) const { return m_tag == tag; }

    /// The object's own flag.
    bool isActive() const { return m_active; }
    /// Own flag and every ancestor's flag. Only such objects update, render and are found.
    bool isActiveInTree() const { return m_activeInTree; }
    /// Activating an object for the first time creates its behaviours (onCreate).
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Object* parent() const;
    Engine& engine() const { return *m_engine; }

    /// Marked for destruction; freed at the next safe point of the frame.
    bool destroyed() const { return m_destroyed; }
    /// Survives scene changes (set on its root by Engine::keepAcrossScenes).
    bool keptAcrossScenes() const { return m_kept; }
    Ref<Object> ref() { return Ref<Object>(this); }

    /// Adds a component built from `args`. A behaviour on an object active in the hierarchy is created
    /// (onCreate) at once, or when the scene builder or clone that is running returns.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        attach(std::move(component), copierFor<T>());
        return result;
    }

    /// The first component of type T (or derived from it), or null.
    template <class T> T* getComponent() const { return static_cast<T*>(lookup<T>().found); }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> found;
        eachComponent<T>([&found](T& c) { found.push_back(&c); });
        return found;
    }
    /// Calls `visit` with every component of type T, in attach order, of those attached before the call.
    template <class T, class F> void eachComponent(F&& visit) const {
        Lookup& entry = lookup<T>();
        if (entry.found == nullptr)
            return;
        auto* first = static_cast<T*>(entry.found);
        const std::size_t end = m_components.size();
        // Most objects hold one of a kind: the components after it are cast once, not on every call.
        std::size_t i = std::max(entry.checked, entry.plainUntil);
        T* second = nullptr;
        for (; i < end && second == nullptr; ++i)
            second = dynamic_cast<T*>(m_components[i].component.get());
        entry.plainUntil = second == nullptr ? end : i - 1;
        // The visits may attach components and so add lookups: `entry` is not used past here.
        visit(*first);
        if (second == nullptr)
            return;
        visit(*second);
        for (; i < end; ++i)
            if (auto* c = dynamic_cast<T*>(m_components[i].component.get()))
                visit(*c);
    }
    /// On this object or its nearest ancestor that has one.
    template <class T> T* getComponentInParent() const {
        for (const Object* o = this; o != nullptr; o = o->parent())
            if (T* c = o->getComponent<T>())
                return c;
        return nullptr;
    }

    std::size_t componentCount() const { return m_components.size(); }
    /// Component `index` in attach order.
    Component& component(std::size_t index) const { return *m_components[index].component; }

private:
    friend class Engine;
    friend class Transform;
    friend detail::Handle detail::handleOf(const Object&);
    using Copier = std::unique_ptr<Component> (*)(const Component&);

    Object(Engine& engine, std::uint32_t slot, std::uint32_t generation);
    void attach(std::unique_ptr<Component> component, Copier copier);
    void refreshActiveInTree();

    template <class T> static Copier copierFor() {
        if constexpr (std::is_copy_constructible_v<T>)
            return [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        else
            return nullptr;
    }

    struct Entry {
        std::unique_ptr<Component> component;
        Copier copier;
    };
    // What getComponent found for one type: the match (as T*) at index checked - 1, or none among
    // the first `checked`; and past the match, no other up to index `plainUntil`.
    struct Lookup {
        const std::type_info* type;
        std::size_t checked;
        void* found;
        std::size_t plainUntil;
    };
    Lookup& lookupFor(const std::type_info& type) const;
    // Frames ask the same few questions of every object; a cast per component and question cost
    // more than the rest of the frame. Components are only ever appended, so a first match stays
    // first, and a miss holds until more are attached.
    template <class T> Lookup& lookup() const {
        Lookup& entry = lookupFor(typeid(T));
        for (; entry.found == nullptr && entry.checked < m_components.size(); ++entry.checked)
            if (auto* c = dynamic_cast<T*>(m_components[entry.checked].component.get()))
                entry.found = const_cast<void*>(static_cast<const void*>(c));
        return entry;
    }

    Engine* m_engine;
    std::uint32_t m_slot;
    std::uint32_t m_generation;
    std::string m_name;
    std::string m_tag;
    Transform m_transform;
    std::vector<Entry> m_components;
    mutable std::vector<Lookup> m_lookups;
    bool m_active = true;
    bool m_activeInTree = true;
    bool m_destroyed = false;
    bool m_kept = false;
};

} // namespace engine
