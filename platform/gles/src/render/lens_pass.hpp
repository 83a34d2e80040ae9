#pragma once

// Each eye's image bent for a viewer's lenses.

#include "render/eyes.hpp"
#include "render/gl_handles.hpp"

#include <array>

namespace platform::gles {
struct FrameStats;
}

namespace platform::gles::render {

/// Barrel distortion of each eye's image: the eye is drawn into an RGBA8 framebuffer of its own size,
/// then drawn back into its viewport sampled at r * (1 + k1 r^2 + k2 r^4), r measured from the eye's
/// centre in half eye widths; what falls outside the image is black. Each eye has its own
/// framebuffer, so that both are drawn before either is read back: reading one straight after
/// drawing it makes a software rasteriser finish it there and then. Main thread, with the context
/// current.
class LensPass {
public:
    static constexpr float kK1 = 0.22f;
    static constexpr float kK2 = 0.24f;
    static constexpr int kEyes = 2;

    LensPass();
    /// Binds eye `index`'s framebuffer, sized to `eye` (reallocated when the size changes), with its
    /// viewport set; the caller clears it and draws the eye at {0, 0, width, height}.
    void begin(int index, const Viewport& eye);
    /// Binds the default framebuffer and draws eye `index`'s distorted image into `eye`.
    void present(int index, const Viewport& eye, FrameStats& stats);

private:
    struct Target {
        GlFramebuffer framebuffer;
        GlTexture colour;
        GlRenderbuffer depth;
        int width = 0;
        int height = 0;
    };
    GlProgram m_program;
    GLint m_image = -1, m_aspect = -1, m_coefficients = -1;
    GlVertexArray m_vertexArray;
    std::array<Target, kEyes> m_targets;
};

} // namespace platform::gles::render
