/*
 * Passes a float on to one named animator parameter, doing nothing without an animator.
 */
#include "gaze/animator_utility.hpp"

#include "engine/animator.hpp"

namespace app {

void AnimatorUtility::setFloat(float value) {
    if (engine::Animator* animator = m_animator.get())
        animator->setFloat(m_parameterName, value);
}

} // namespace app
