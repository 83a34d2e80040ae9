#include "library/focus_growth.hpp"

#include "common/evening.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <algorithm>

namespace app {

bool sameScale(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

FocusChange focusChange(const engine::Object& tile, const engine::Vec3& restSize,
                        const engine::Vec3& grownSize) {
    const bool inFocus = evening(tile.engine()).objectInFocus.get() == &tile;
    const engine::Vec3& scale = tile.transform().localScale();
    if (inFocus && sameScale(scale, restSize))
        return FocusChange::Grow;
    if (!inFocus && sameScale(scale, grownSize))
        return FocusChange::Return;
    return FocusChange::None;
}

engine::Sequence scaleOverTime(engine::Ref<engine::Object> objectToScale, engine::Vec3 to, float seconds) {
    engine::Object* target = objectToScale.get();
    if (target == nullptr)
        co_return;
    // A zero duration would make the rate infinite, and a zero time step then turns the progress NaN.
    if (!(seconds > 0.0f)) {
        target->transform().setLocalScale(to);
        co_return;
    }
    const engine::Vec3 from = target->transform().localScale();
    const float rate = 1.0f / seconds;
    float progress = 0.0f;
    while (progress < 1.0f) {
        target = objectToScale.get();
        if (target == nullptr)
            co_return;
        progress += target->engine().deltaTime() * rate;
        // from + (to - from) * 1 can miss `to` by a rounding; the last step lands on it.
        const float t = std::clamp(progress, 0.0f, 1.0f);
        target->transform().setLocalScale(t >= 1.0f ? to : from + (to - from) * t);
        co_await engine::nextFrame();
    }
}

} // namespace app
