/*
 * Runs a state machine whose current state is an index into m_states. Each tick tries the
 * transitions first, in order, and only then the timed move to the next state. Every change goes
 * through play() and enter(), which restarts the state clock and tells the old state's behaviours.
 */
#include "engine/animator.hpp"

namespace engine {

float Animator::getFloat(std::string_view name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

bool Animator::getBool(std::string_view name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

AnimatorState& Animator::addState(AnimatorState state) {
    m_states.push_back(std::move(state));
    // The reference holds only until another state is added, which may move the vector.
    return m_states.back();
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    return m_states.empty() ? kNone : m_states[m_current].name;
}

AnimatorState* Animator::find(std::string_view name) {
    for (auto& s : m_states)
        if (s.name == name)
            return &s;
    return nullptr;
}

void Animator::enter(std::size_t index) {
    // Copy: a behaviour may add states and move the vector while being told.
    const std::string leaving = m_states[m_current].name;
    const auto behaviours = m_states[m_current].behaviours;
    // The index changes before the callbacks run, so a behaviour that asks for the current state
    // already gets the new one.
    m_current = index;
    m_stateTime = 0.0f;
    for (const auto& behaviour : behaviours)
        behaviour->onStateExit(*this, leaving);
}

bool Animator::play(std::string_view state) {
    AnimatorState* target = find(state);
    if (target == nullptr)
        return false;
    enter(static_cast<std::size_t>(target - m_states.data()));
    return true;
}

void Animator::tick(float dt) {
    if (m_states.empty())
        return;
    m_stateTime += dt;
    const AnimatorState& current = m_states[m_current];
    for (const auto& t : m_transitions) {
        if ((!t.from.empty() && t.from != current.name) || t.to == current.name ||
            getBool(t.parameter) != t.value)
            continue;
        // An unknown target makes play() fail without entering anything, so `current` is still
        // valid and later transitions get their turn.
        if (play(t.to))
            return;
    }
    if (current.length > 0.0f && m_stateTime >= current.length && !current.next.empty())
        play(current.next);
}

} // namespace engine
