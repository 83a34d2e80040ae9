/*
 * Compiles a vertex and a fragment body behind the shared prefix and links them into one program.
 * Both stages must compile before anything is attached, and a failed compile or link throws with
 * the log that infoLog reads back from GL.
 */
#include "render/shader.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform::gles::render {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing NUL and may be 0, so at least one byte is kept.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, length, &written, log.data());
    else
        glGetShaderInfoLog(object, length, &written, log.data());
    // The written count leaves out the NUL: a two-letter log reports length 3, writes 2 and ends
    // as 2 characters.
    log.resize(static_cast<std::size_t>(std::max(written, 0)));
    return log;
}

// Deletes a shader object once the program holds it.
struct ShaderName {
    GLuint name = 0;
    ~ShaderName() {
        if (name != 0)
            glDeleteShader(name);
    }
};

GLuint compile(std::string_view programName, GLenum stage, std::string_view body, ShaderName& out) {
    // Stored in the caller's holder before anything can throw, so a failed stage is still deleted.
    out.name = glCreateShader(stage);
    const char* parts[] = {kShaderPrefix.data(), body.data()};
    // Explicit lengths, since a string_view need not end in a NUL.
    const GLint lengths[] = {static_cast<GLint>(kShaderPrefix.size()), static_cast<GLint>(body.size())};
    glShaderSource(out.name, 2, parts, lengths);
    glCompileShader(out.name);
    GLint ok = GL_FALSE;
    glGetShaderiv(out.name, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
        throw std::runtime_error(std::string(programName) +
                                 (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader: " + infoLog(out.name, false));
    return out.name;
}

} // namespace

GlProgram buildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                       std::initializer_list<std::pair<GLuint, const char*>> attributes) {
    // Deleting an attached shader only marks it; GL keeps it until the program lets go.
    ShaderName vertex, fragment;
    compile(name, GL_VERTEX_SHADER, vertexBody, vertex);
    compile(name, GL_FRAGMENT_SHADER, fragmentBody, fragment);
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex.name);
    glAttachShader(program.get(), fragment.name);
    // Bound locations take effect at the next link, so this must come before glLinkProgram.
    for (const auto& [location, attribute] : attributes)
        glBindAttribLocation(program.get(), location, attribute);
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        throw std::runtime_error(std::string(name) + " program: " + infoLog(program.get(), true));
    return program;
}

} // namespace platform::gles::render
