#pragma once

#include "engine/math.hpp"

#include <optional>

namespace engine {
class Engine;
}

namespace app {

/// The screen-space canvas that the flat screen shows, in canvas units; none when there is none. The
/// shells fit it to their window or page and map touches into it.
std::optional<engine::Vec2> screenCanvasSize(engine::Engine& engine);

} // namespace app
