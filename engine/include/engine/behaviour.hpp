#pragma once

#include "engine/component.hpp"
#include "engine/sequence.hpp"

#include <cstdint>

namespace engine {

class Collider;

/// A component with hooks that the engine calls. Lifecycle, in order:
///
/// - onCreate: once, when the behaviour is added to an object that is active in the hierarchy, or
///   when its object is first activated. Inside a scene builder or a clone it runs when the builder or
///   clone returns, so fields set by the builder are visible. Called even while disabled; never for
///   an object that is never activated.
/// - onStart: once, in the start phase of the first frame in which the behaviour is created, enabled
///   and active in the hierarchy; before its first onPhysicsStep and onFrame.
/// - onPhysicsStep: once per fixed physics step (0.02 s) due in a frame, before that frame's onStart
///   calls; only for started behaviours.
/// - onTriggerStay: once per physics step for every collider overlapping a trigger of this object, or
///   every trigger that this object's colliders overlap.
/// - onFrame: once per frame, in creation order.
/// - onDestroy: once, at the safe point after its object was destroyed or its scene replaced; only if
///   onCreate ran. Its sequences are destroyed just before.
///
/// onPhysicsStep, onTriggerStay, onStart and onFrame are not called while the behaviour is disabled or
/// its object is inactive in the hierarchy or destroyed; sequences keep running regardless until the
/// behaviour is destroyed. An exception escaping a hook is logged at error level and the frame goes on.
/// A class that leaves onFrame or onPhysicsStep as this one has them is not called for it again after
/// the first time: a scene holds hundreds of behaviours, most with nothing to do each frame.
/// Main thread only.
class Behaviour : public Component {
public:
    /// Runs the sequence's first step now; the behaviour owns it from here on.
    void startSequence(Sequence sequence);
    /// Destroys every running sequence of this behaviour.
    void stopSequences();
    std::uint32_t runningSequences() const { return m_sequences; }

    bool created() const { return m_created; }
    bool started() const { return m_started; }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onFrame() { m_takesFrames = false; }
    virtual void onPhysicsStep() { m_takesPhysicsSteps = false; }
    virtual void onTriggerStay(Collider& other) { (void)other; }
    virtual void onDestroy() {}

private:
    friend class Engine;
    bool m_created = false;
    bool m_started = false;
    bool m_ended = false;
    // Cleared by the hooks above, which only a class without hooks of its own reaches.
    bool m_takesFrames = true;
    bool m_takesPhysicsSteps = true;
    std::uint32_t m_sequences = 0;
};

} // namespace engine
