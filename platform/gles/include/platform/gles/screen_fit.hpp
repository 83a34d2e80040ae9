#pragma once

#include "engine/math.hpp"

#include <algorithm>

namespace platform::gles {

/// Where a screen-space canvas sits on the window: its fixed canvas size (a portrait phone screen, in
/// canvas pixels) scaled uniformly to fit the drawable and centred. The renderer draws with it and the
/// input mapper turns window positions into canvas positions with it, so both always agree.
struct ScreenFit {
    /// Window pixels per canvas unit.
    float scale = 1.0f;
    /// Window position of the canvas origin (bottom left), window pixels with y up.
    engine::Vec2 offset{0.0f};

    static ScreenFit of(const engine::Vec2& canvasSize, int width, int height) {
        if (canvasSize.x <= 0.0f || canvasSize.y <= 0.0f || width <= 0 || height <= 0)
            return {};
        const float scale =
            std::min(static_cast<float>(width) / canvasSize.x, static_cast<float>(height) / canvasSize.y);
        return {scale,
                (engine::Vec2(static_cast<float>(width), static_cast<float>(height)) - canvasSize * scale) *
                    0.5f};
    }
    /// A window position (pixels, y up from the bottom) in canvas units.
    engine::Vec2 toCanvas(const engine::Vec2& window) const { return (window - offset) / scale; }
    engine::Vec2 toWindow(const engine::Vec2& canvas) const { return canvas * scale + offset; }
};

} // namespace platform::gles
