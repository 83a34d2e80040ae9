/*
 * Clears the animator's finished flag when a state is left, whichever state.
 */
#include "spare/animation_finished_callback.hpp"

namespace app {

void AnimationFinishedCallback::onStateExit(engine::Animator& animator, std::string_view state) {
    (void)state;
    animator.setBool(finishedFlag, false);
}

} // namespace app
