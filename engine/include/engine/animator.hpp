#pragma once

#include "engine/component.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

/// Attached to an animator state; told when the animator leaves that state. Shared between copies of
/// the animator.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateExit(Animator& animator, std::string_view state) {
        (void)animator;
        (void)state;
    }
};

/// A state of an Animator. With a positive `length` it leaves for `next` after that many seconds.
struct AnimatorState {
    std::string name{};
    float length = 0.0f;
    std::string next{};
    std::vector<std::shared_ptr<StateBehaviour>> behaviours{};
};

/// Leaves `from` (any state when empty) for `to` while the bool parameter `parameter` equals `value`.
struct AnimatorTransition {
    std::string from{};
    std::string to{};
    std::string parameter{};
    bool value = true;
};

/// A state machine driven by float and bool parameters, evaluated with the engine clock after onFrame.
/// At most one transition per tick. Unknown parameters read as 0 and false. Main thread only.
class Animator : public Component, public Ticking {
public:
    void setFloat(std::string_view name, float value) { m_floats[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value) { m_bools[std::string(name)] = value; }
    bool getBool(std::string_view name) const;

    /// The first state added is the entry state.
    AnimatorState& addState(AnimatorState state);
    void addTransition(AnimatorTransition transition) { m_transitions.push_back(std::move(transition)); }
    /// Moves to `state` now, telling the current state's behaviours; false if there is no such state.
    bool play(std::string_view state);
    /// Empty before any state exists.
    const std::string& currentState() const;
    /// Seconds in the current state.
    float stateTime() const { return m_stateTime; }

    void tick(float dt) override;

private:
    AnimatorState* find(std::string_view name);
    void enter(std::size_t index);

    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, bool, std::less<>> m_bools;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    std::size_t m_current = 0;
    float m_stateTime = 0.0f;
};

} // namespace engine
