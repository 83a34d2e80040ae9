/*
 * Draws each eye's image into an offscreen target and then bends it into its part of the window.
 * begin() binds the eye's target for the caller to draw into, and present() samples that target's
 * colour texture, so each present() needs an earlier begin() with the same index. Targets are kept
 * between frames and rebuilt when the eye's size changes.
 */
#include "render/lens_pass.hpp"

#include "platform/gles/renderer.hpp"
#include "render/shader.hpp"

#include <stdexcept>

namespace platform::gles::render {

namespace {

// One triangle over the whole viewport, its corners from gl_VertexID: no vertex buffer needed.
constexpr const char* kVertex = R"(
out vec2 vPosition;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vPosition = corner;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Each output pixel samples a point further from the centre, which squeezes the picture inwards.
// Dividing y by the aspect measures both axes in half widths, so the bend is round. At x = 0.5, y
// = 0 the factor is 1 + 0.055 + 0.015 = 1.07 and the source 0.535; at x = 1 it is 1.46, outside
// the image and so black.
constexpr const char* kFragment = R"(
in vec2 vPosition;
uniform sampler2D uImage;
uniform float uAspect;
uniform vec2 uCoefficients;
out vec4 fragColour;
void main() {
    vec2 q = vec2(vPosition.x, vPosition.y / uAspect);
    float r2 = dot(q, q);
    vec2 source = vPosition * (1.0 + uCoefficients.x * r2 + uCoefficients.y * r2 * r2);
    if (any(greaterThan(abs(source), vec2(1.0))))
        fragColour = vec4(0.0, 0.0, 0.0, 1.0);
    else
        fragColour = vec4(texture(uImage, source * 0.5 + 0.5).rgb, 1.0);
}
)";

} // namespace

LensPass::LensPass()
    : m_program(buildProgram("lens", kVertex, kFragment, {})), m_vertexArray(makeVertexArray()) {
    m_image = glGetUniformLocation(m_program.get(), "uImage");
    m_aspect = glGetUniformLocation(m_program.get(), "uAspect");
    m_coefficients = glGetUniformLocation(m_program.get(), "uCoefficients");
}

void LensPass::begin(int index, const Viewport& eye) {
    Target& t = m_targets[std::size_t(index)];
    // The failure path below empties the framebuffer, so a target that could not be completed is
    // built again at the next call.
    if (!t.framebuffer || eye.width != t.width || eye.height != t.height) {
        t.framebuffer = makeFramebuffer();
        t.colour = makeTexture();
        t.depth = makeRenderbuffer();
        glBindTexture(GL_TEXTURE_2D, t.colour.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, eye.width, eye.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The texture has one level only; GL's default minifying filter expects mipmaps and would
        // make it incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, eye.width, eye.height);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour.get(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            t.framebuffer.reset();
            throw std::runtime_error("lens framebuffer incomplete");
        }
        t.width = eye.width;
        t.height = eye.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.get());
    glViewport(0, 0, eye.width, eye.height);
}

void LensPass::present(int index, const Viewport& eye, FrameStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(eye.x, eye.y, eye.width, eye.height);
    // The triangle must cover the viewport whatever the window's depth buffer holds. The depth
    // test comes back on below, but blending stays off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(m_program.get());
    glUniform1i(m_image, 0);
    glUniform1f(m_aspect, eye.aspect());
    glUniform2f(m_coefficients, kK1, kK2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_targets[std::size_t(index)].colour.get());
    // No attributes are enabled in this array: the shader makes the corners (-1, -1), (3, -1) and
    // (-1, 3) from the vertex numbers 0 to 2.
    glBindVertexArray(m_vertexArray.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
    ++stats.triangles;
}

} // namespace platform::gles::render
