#pragma once

namespace engine {

class Engine;
class Object;
class Transform;

/// Something attached to an Object: behaviours, colliders, renderers, sources... Owned by its object and
/// destroyed with it. A component type is copied by its copy constructor when its object is cloned;
/// copies start detached, with only the component's own fields. Main thread only.
class Component {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *m_object; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    /// Calls onEnable or onDisable when this changes whether the component is active and enabled.
    void setEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy and not destroyed.
    bool isLive() const;

protected:
    Component() = default;
    Component(const Component& other) : m_enabled(other.m_enabled) {}
    /// Null until the component has been added to an object.
    Object* ownerOrNull() const { return m_object; }

    /// After the component has joined its object and the engine's registries; modules that keep
    /// their own lists of components (an interface event system, say) register here.
    virtual void onAttached() {}
    /// Before the component is destroyed with its object.
    virtual void onDetaching() {}
    /// When isLive turns true through setEnabled or the activation of its object or an
    /// ancestor; not called when the component is attached, nor for a destroyed object.
    virtual void onEnable() {}
    /// When isLive turns false through setEnabled or the deactivation of its object or an
    /// ancestor; not called when the component is destroyed.
    virtual void onDisable() {}

private:
    friend class Object;
    friend class Engine;
    Object* m_object = nullptr;
    bool m_enabled = true;
};

/// A component that advances with the engine clock (animation, audio, a video player). The engine
/// calls tick after every onFrame of the frame, in attach order, while the component is active and
/// enabled.
class Ticking {
public:
    virtual ~Ticking() = default;
    /// `dt` is the frame time step in seconds.
    virtual void tick(float dt) = 0;
};

} // namespace engine
