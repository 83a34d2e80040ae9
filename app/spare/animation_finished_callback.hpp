#pragma once

#include "engine/animator.hpp"

#include <string>
#include <string_view>

namespace app {

/// Attached to an animator state: when the animator leaves that state, clears the bool parameter
/// named finishedFlag (sets it to false).
class AnimationFinishedCallback : public engine::StateBehaviour {
public:
    /// Name of the animator bool parameter to clear.
    std::string finishedFlag;

    void onStateExit(engine::Animator& animator, std::string_view state) override;
};

} // namespace app
