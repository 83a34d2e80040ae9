#pragma once

// Compiling and linking the renderer's GLSL ES 3.00 programs.

#include "render/gl_handles.hpp"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace platform::gles::render {

/// What every shader source starts with: GLSL ES 3.00, which WebGL2 runs too, at full float precision
/// in both stages. Mesa's software rasteriser really computes mediump at half precision (about three
/// decimal digits): depths of surfaces a centimetre apart at a few metres then tie or swap, and
/// texture coordinates into a large atlas or video frame land a texel off.
inline constexpr std::string_view kShaderPrefix = "#version 300 es\nprecision highp float;\n";

/// A GLSL function `vec3 dither()` for fragment shaders: noise of under one 8-bit step, fixed to the
/// pixel, to add to a colour. Dark surfaces shade through only a few of the 8-bit steps, in bands a
/// hand wide; the noise turns the bands into an even grain.
inline constexpr std::string_view kDitherFunction = R"(
vec3 dither() {
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    return vec3((n - 0.5) / 255.0);
}
)";

/// A linked program from two source bodies (without the prefix), with the attribute locations given.
/// Throws std::runtime_error with GL's info log when a stage does not compile or the program does not
/// link: the sources are ours, so that is a fault of the build, not of the data.
GlProgram buildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                       std::initializer_list<std::pair<GLuint, const char*>> attributes);

} // namespace platform::gles::render
