#pragma once

#include "engine/math.hpp"

namespace app::scenes {

/// Where the picked-videos list sits on its canvas and how its rows are laid out, in canvas units.
/// The storage screen's builder places the list with it, and its behaviour lays each new pick out.
struct PickedVideosDef {
    engine::Vec2 position{0.0f};
    engine::Vec2 size{1000.0f, 640.0f};
    engine::Vec2 rowSize{300.0f, 180.0f};
    engine::Vec2 gap{20.0f, 20.0f};
    int columns = 3;
    /// The file name beside each row's picture.
    float nameFontSize = 30.0f;
};

} // namespace app::scenes
