#pragma once

// Where each eye's image goes on the drawable, and the camera each eye sees the scene from.

#include "engine/math.hpp"
#include "platform/gles/renderer.hpp"

#include <array>

namespace engine {
class Camera;
}

namespace platform::gles::render {

/// A rectangle of the drawable in pixels, origin bottom left (GL's viewport order).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

/// One eye: its viewport and, when there is a camera, its matrices and world position.
struct Eye {
    Viewport viewport;
    engine::Mat4 view{1.0f};
    engine::Mat4 projection{1.0f};
    engine::Mat4 viewProjection{1.0f};
    engine::Vec3 position{0.0f};
    /// -1 for the left eye, +1 for the right, 0 for a mono view's only eye.
    int side = 0;
};

/// The eyes of one frame: one (mono) or two (stereo, the left eye in the left half).
struct Eyes {
    std::array<Eye, 2> eye;
    int count = 1;
};

/// Splits the drawable and derives each eye's camera from `camera` (may be null: the matrices stay
/// identity). Stereo eyes sit eyeSeparation / 2 to either side along the camera's right axis, looking
/// along parallel axes, each with its own half's aspect.
Eyes eyesFor(const engine::Camera* camera, const View& view);

} // namespace platform::gles::render
