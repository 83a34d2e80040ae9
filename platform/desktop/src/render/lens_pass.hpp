#pragma once

// Each eye's image bent for a viewer's lenses.

#include "render/eyes.hpp"
#include "render/gl_handles.hpp"

namespace platform::desktop {
struct FrameStats;
}

namespace platform::desktop::render {

/// Barrel distortion of an eye's image: the eye is drawn into an RGBA8 framebuffer of its own size
/// (one, reused by both eyes), then drawn back into its viewport sampled at r * (1 + k1 r^2 + k2 r^4),
/// r measured from the eye's centre in half eye widths; what falls outside the image is black.
/// Main thread, with the context current.
class LensPass {
public:
    static constexpr float kK1 = 0.22f;
    static constexpr float kK2 = 0.24f;

    LensPass();
    /// Binds the eye framebuffer, sized to `eye` (reallocated when the size changes), with its
    /// viewport set; the caller clears it and draws the eye at {0, 0, width, height}.
    void begin(const Viewport& eye);
    /// Binds the default framebuffer and draws the distorted image into `eye`.
    void end(const Viewport& eye, FrameStats& stats);

private:
    GlProgram m_program;
    GLint m_image = -1, m_aspect = -1, m_coefficients = -1;
    GlVertexArray m_vertexArray;
    GlFramebuffer m_framebuffer;
    GlTexture m_colour;
    GlRenderbuffer m_depth;
    int m_width = 0;
    int m_height = 0;
};

} // namespace platform::desktop::render
