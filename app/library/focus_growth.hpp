#pragma once

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

namespace engine {
class Object;
}

// The size change of a tile under the gaze, shared by the video tiles and the theatre tiles.

namespace app {

/// Two scales are equal when their squared distance is below 1e-10.
bool sameScale(const engine::Vec3& a, const engine::Vec3& b);

/// What a tile's frame check starts.
enum class FocusChange { None, Grow, Return };

/// Grow when the gaze is on `tile` at rest size; return when it is elsewhere at the grown size. While a
/// change runs the scale lies between the two, so nothing new starts.
FocusChange focusChange(const engine::Object& tile, const engine::Vec3& restSize,
                        const engine::Vec3& grownSize);

/// Moves the local scale of `objectToScale` from its scale at the first step to `to` over `seconds` of
/// the engine clock, one step per frame, the first in the calling frame and the last on `to`. Ends
/// early if the object goes.
engine::Sequence scaleOverTime(engine::Ref<engine::Object> objectToScale, engine::Vec3 to, float seconds);

} // namespace app
