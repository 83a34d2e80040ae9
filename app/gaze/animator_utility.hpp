#pragma once

#include "engine/animator.hpp"
#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

#include <string>
#include <utility>

namespace app {

/// Sets one float parameter of an animator; a listener for one-float events such as the gaze
/// pointer's dwell progress. Main thread only.
class AnimatorUtility : public engine::Behaviour {
public:
    /// `animator` may be on another object; the parameter is set only while it exists.
    explicit AnimatorUtility(engine::Animator* animator = nullptr, std::string parameterName = {})
        : m_animator(animator), m_parameterName(std::move(parameterName)) {}

    /// Sets the parameter to `value`.
    void setFloat(float value);

private:
    engine::Ref<engine::Animator> m_animator;
    std::string m_parameterName;
};

} // namespace app
