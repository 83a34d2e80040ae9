// The video frame's texture and framebuffer, and the GL state guard around a decoder's own drawing.
// Depends on the GLES 3.0 entry points of gl.hpp.
#include "platform/gles/frame_target.hpp"

#include <vector>

namespace platform::gles {

namespace {

constexpr std::array<GLenum, 5> kSwitches = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                             GL_STENCIL_TEST};

// Takes the value as glGetIntegerv returned it, so any non-zero answer counts as enabled.
void setSwitch(GLenum which, GLint on) {
    if (on != 0)
        glEnable(which);
    else
        glDisable(which);
}

} // namespace

// Only the two names are made here; the texture gets its storage and is attached to the
// framebuffer in resize(). A GL context must be current, here and in the destructor.
FrameTarget::FrameTarget() {
    glGenTextures(1, &m_texture);
    glGenFramebuffers(1, &m_framebuffer);
}

FrameTarget::~FrameTarget() {
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_texture);
}

// Gives the texture storage of the new size, attaches it and clears it to opaque black. If the
// framebuffer turns out incomplete, the recorded size becomes 0 x 0, so clear() does nothing and a
// later call with the same size tries again instead of returning early.
bool FrameTarget::resize(int width, int height) {
    if (width == m_width && height == m_height)
        return true;
    // Declared before the first state change, so that its destructor puts the caller's bindings,
    // viewport, masks and clear colour back on return.
    GlStateGuard guard;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // With an unpack buffer bound, the null pointer below would mean offset 0 in that buffer
    // rather than "no data".
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter needs mipmaps. Only level 0 exists here, so without this the
    // texture would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_width = complete ? width : 0;
    m_height = complete ? height : 0;
    if (complete) {
        // Fresh storage has undefined contents. The clear obeys the scissor test and the colour
        // mask, so both are opened first to reach every pixel and channel.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return complete;
}

// Blackens the picture without touching its storage, leaving the caller's GL state as it was.
void FrameTarget::clear() {
    if (m_width == 0)
        return;
    GlStateGuard guard;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_width, m_height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Reads the state that the destructor writes back. Only what is queried here is restored, so a new
// kind of state has to be added in both places.
GlStateGuard::GlStateGuard() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, m_viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, m_scissorBox.data());
    glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &m_unpackBuffer);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &m_unpackRowLength);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
    // A texture binding belongs to its unit, so each unit has to be made active to be asked. The
    // active unit was read before this loop, which overwrites it.
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_textures[static_cast<std::size_t>(unit)]);
    }
    // Undoes the loop's own change, so that the guarded code starts with the unit its caller had
    // selected.
    glActiveTexture(static_cast<GLenum>(m_activeTexture));
    glGetIntegerv(GL_COLOR_WRITEMASK, m_colourMask.data());
    glGetIntegerv(GL_COLOR_CLEAR_VALUE, m_clearColour.data());
    glGetIntegerv(GL_BLEND_SRC_RGB, &m_blendFunc[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &m_blendFunc[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_blendFunc[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &m_blendFunc[3]);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &m_blendEquation);
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        glGetIntegerv(kSwitches[i], &m_switches[i]);
}

// Runs at the end of the guard's scope and needs the same context current as the constructor did.
GlStateGuard::~GlStateGuard() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_readFramebuffer));
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    glScissor(m_scissorBox[0], m_scissorBox[1], m_scissorBox[2], m_scissorBox[3]);
    glUseProgram(static_cast<GLuint>(m_program));
    glBindVertexArray(static_cast<GLuint>(m_vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(m_unpackBuffer));
    glPixelStorei(GL_UNPACK_ALIGNMENT, m_unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_unpackRowLength);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_textures[static_cast<std::size_t>(unit)]));
    }
    // Has to follow the loop, which leaves the last unit active.
    glActiveTexture(static_cast<GLenum>(m_activeTexture));
    glColorMask(m_colourMask[0] != 0, m_colourMask[1] != 0, m_colourMask[2] != 0, m_colourMask[3] != 0);
    // Integer queries of a colour map 1.0 to the largest integer.
    constexpr float kIntegerOne = 2147483647.0f;
    // A stored 2147483647 divides back to 1.0 and a stored 0 to 0.0.
    glClearColor(static_cast<float>(m_clearColour[0]) / kIntegerOne,
                 static_cast<float>(m_clearColour[1]) / kIntegerOne,
                 static_cast<float>(m_clearColour[2]) / kIntegerOne,
                 static_cast<float>(m_clearColour[3]) / kIntegerOne);
    glBlendFuncSeparate(static_cast<GLenum>(m_blendFunc[0]), static_cast<GLenum>(m_blendFunc[1]),
                        static_cast<GLenum>(m_blendFunc[2]), static_cast<GLenum>(m_blendFunc[3]));
    glBlendEquation(static_cast<GLenum>(m_blendEquation));
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        setSwitch(kSwitches[i], m_switches[i]);
}

} // namespace platform::gles
