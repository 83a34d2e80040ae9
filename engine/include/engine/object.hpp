#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
    template <class T> T* getComponent() const {
        for (const auto& entry : m_components)
            if (auto* c = dynamic_cast<T*>(entry.component.get()))
                return c;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& entry : m_components)
            if (auto* c = dynamic_cast<T*>(entry.component.get()))
                found.push_back(c);
        return found;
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

    Engine* m_engine;
    std::uint32_t m_slot;
    std::uint32_t m_generation;
    std::string m_name;
    std::string m_tag;
    Transform m_transform;
    std::vector<Entry> m_components;
    bool m_active = true;
    bool m_activeInTree = true;
    bool m_destroyed = false;
    bool m_kept = false;
};

} // namespace engine
