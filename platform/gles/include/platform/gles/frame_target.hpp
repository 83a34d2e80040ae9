#pragma once

// The texture a video player's frames are drawn into, with the framebuffer that draws there, and a
// guard that puts back the GL state a foreign renderer (mpv) may change.

#include "platform/gles/gl.hpp"

#include <array>

namespace platform::gles {

/// Pixels of a drawn frame.
struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

/// The film's size, or no taller than `maxHeight` with the film's shape when it is taller (0: no limit).
inline FrameSize frameSize(int width, int height, int maxHeight) {
    if (width <= 0 || height <= 0)
        return {};
    if (maxHeight <= 0 || height <= maxHeight)
        return {width, height};
    const long long scaled = (static_cast<long long>(width) * maxHeight + height / 2) / height;
    return {static_cast<int>(scaled > 0 ? scaled : 1), maxHeight};
}

/// An RGBA8 texture of the video's size and a framebuffer object whose colour attachment it is.
/// The texture keeps its name across resizes, so that whoever holds it keeps drawing it. Needs the GL
/// context current for its whole life; the destructor deletes both objects.
class FrameTarget {
public:
    FrameTarget();
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Gives the texture this size (cleared to black when it changes); false when the framebuffer is
    /// not complete (a size beyond the GL limits).
    bool resize(int width, int height);
    /// Fills the texture with opaque black.
    void clear();

    GLuint texture() const { return m_texture; }
    GLuint framebuffer() const { return m_framebuffer; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    int m_width = 0;
    int m_height = 0;
};

/// Saves, on construction, the GL state that a renderer drawing into its own framebuffer is likely to
/// change, and restores it on destruction: framebuffer bindings, viewport, scissor box, program,
/// vertex array and array buffer, pixel unpack settings, active texture and the 2D textures of the
/// first units, colour mask and clear colour, blend function and equation, and the blend, depth,
/// cull, scissor and stencil switches.
class GlStateGuard {
public:
    GlStateGuard();
    ~GlStateGuard();
    GlStateGuard(const GlStateGuard&) = delete;
    GlStateGuard& operator=(const GlStateGuard&) = delete;

    static constexpr int kTextureUnits = 4;

private:
    GLint m_drawFramebuffer = 0;
    GLint m_readFramebuffer = 0;
    std::array<GLint, 4> m_viewport{};
    std::array<GLint, 4> m_scissorBox{};
    GLint m_program = 0;
    GLint m_vertexArray = 0;
    GLint m_arrayBuffer = 0;
    GLint m_unpackBuffer = 0;
    GLint m_unpackAlignment = 4;
    GLint m_unpackRowLength = 0;
    GLint m_activeTexture = GL_TEXTURE0;
    std::array<GLint, kTextureUnits> m_textures{};
    std::array<GLint, 4> m_colourMask{};
    std::array<GLint, 4> m_clearColour{};
    std::array<GLint, 4> m_blendFunc{};
    GLint m_blendEquation = GL_FUNC_ADD;
    std::array<GLint, 5> m_switches{};
};

} // namespace platform::gles
