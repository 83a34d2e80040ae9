/*
 * Lets ordinary-looking GL calls such as glClear(mask) run through function pointers instead of
 * functions linked from a GL library. GL_GLES_PROTOTYPES is 0 before gl3.h is included, so that
 * header supplies the types, constants and PFN pointer types but declares no functions, leaving
 * the plain names free to become macros. One list of type and name pairs yields the pointer
 * declarations, and the block of defines after it sends each GL name to its pointer. loadGl()
 * takes a resolver that turns a name into an address, and it has to succeed before code that
 * includes this header makes its first GL call.
 */
#pragma once

// OpenGL ES 3.0 entry points, loaded at run time from the context's own library. Only what the
// renderer and the video frames call is listed, all of it in the subset WebGL2 also has, so that
// whatever draws with these ports to the browser and no context is refused for a function nobody uses.
// The pointers are process-wide, as GL's own entry points are; load them once a context is current.

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

// Each row hands X a pointer type and the GL name it belongs to, so one list can be expanded for
// different jobs by passing a different macro. The rows have no separators, so the macro passed in
// must bring its own semicolon or comma. It should use the name only beside # or ##: those take it
// as written, while a plain use after the defines below would turn glClear into matinee_glClear. A
// new function needs a row here and a matching define below; with only one of the two, calling it
// fails to compile, as prototypes are off. Every row but the last must end in a backslash, or the
// list is cut short there.
#define MATINEE_GL_FUNCTIONS(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLBINDTEXTUREPROC, glBindTexture) \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation) \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
    X(PFNGLBUFFERDATAPROC, glBufferData) \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLCLEARPROC, glClear) \
    X(PFNGLCLEARCOLORPROC, glClearColor) \
    X(PFNGLCLEARDEPTHFPROC, glClearDepthf) \
    X(PFNGLCOLORMASKPROC, glColorMask) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLCULLFACEPROC, glCullFace) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures) \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays) \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc) \
    X(PFNGLDEPTHMASKPROC, glDepthMask) \
    X(PFNGLDISABLEPROC, glDisable) \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays) \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements) \
    X(PFNGLENABLEPROC, glEnable) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLFRONTFACEPROC, glFrontFace) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLGENTEXTURESPROC, glGenTextures) \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays) \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap) \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSTRINGPROC, glGetString) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei) \
    X(PFNGLREADPIXELSPROC, glReadPixels) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLSCISSORPROC, glScissor) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D) \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri) \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLVIEWPORTPROC, glViewport)

// The pointers carry a prefix and the GL names are macros for them: a plain global named glClear would
// be exported from the executable and could capture the GL library's own internal calls.
#define MATINEE_GL_DECLARE(type, name) extern type matinee_##name;
// The row for glClear becomes extern PFNGLCLEARPROC matinee_glClear; and the other rows follow the
// same pattern. These are declarations only, so each pointer also needs exactly one definition in
// a single source file, or the program does not link. The helper macro is undefined straight
// afterwards to keep it from leaking into includers, while the list stays available for further
// expansions. From the defines below onwards the preprocessor rewrites the GL names wherever they
// appear as whole tokens, so a header that declares the GL functions itself would, if included
// later, have its declarations renamed and clash with these pointers.
MATINEE_GL_FUNCTIONS(MATINEE_GL_DECLARE)
#undef MATINEE_GL_DECLARE

#define glActiveTexture matinee_glActiveTexture
#define glAttachShader matinee_glAttachShader
#define glBindAttribLocation matinee_glBindAttribLocation
#define glBindBuffer matinee_glBindBuffer
#define glBindFramebuffer matinee_glBindFramebuffer
#define glBindRenderbuffer matinee_glBindRenderbuffer
#define glBindTexture matinee_glBindTexture
#define glBindVertexArray matinee_glBindVertexArray
#define glBlendEquation matinee_glBlendEquation
#define glBlendFuncSeparate matinee_glBlendFuncSeparate
#define glBufferData matinee_glBufferData
#define glBufferSubData matinee_glBufferSubData
#define glCheckFramebufferStatus matinee_glCheckFramebufferStatus
#define glClear matinee_glClear
#define glClearColor matinee_glClearColor
#define glClearDepthf matinee_glClearDepthf
#define glColorMask matinee_glColorMask
#define glCompileShader matinee_glCompileShader
#define glCreateProgram matinee_glCreateProgram
#define glCreateShader matinee_glCreateShader
#define glCullFace matinee_glCullFace
#define glDeleteBuffers matinee_glDeleteBuffers
#define glDeleteFramebuffers matinee_glDeleteFramebuffers
#define glDeleteProgram matinee_glDeleteProgram
#define glDeleteRenderbuffers matinee_glDeleteRenderbuffers
#define glDeleteShader matinee_glDeleteShader
#define glDeleteTextures matinee_glDeleteTextures
#define glDeleteVertexArrays matinee_glDeleteVertexArrays
#define glDepthFunc matinee_glDepthFunc
#define glDepthMask matinee_glDepthMask
#define glDisable matinee_glDisable
#define glDrawArrays matinee_glDrawArrays
#define glDrawElements matinee_glDrawElements
#define glEnable matinee_glEnable
#define glEnableVertexAttribArray matinee_glEnableVertexAttribArray
#define glFramebufferRenderbuffer matinee_glFramebufferRenderbuffer
#define glFramebufferTexture2D matinee_glFramebufferTexture2D
#define glFrontFace matinee_glFrontFace
#define glGenBuffers matinee_glGenBuffers
#define glGenFramebuffers matinee_glGenFramebuffers
#define glGenRenderbuffers matinee_glGenRenderbuffers
#define glGenTextures matinee_glGenTextures
#define glGenVertexArrays matinee_glGenVertexArrays
#define glGenerateMipmap matinee_glGenerateMipmap
#define glGetIntegerv matinee_glGetIntegerv
#define glGetProgramInfoLog matinee_glGetProgramInfoLog
#define glGetProgramiv matinee_glGetProgramiv
#define glGetShaderInfoLog matinee_glGetShaderInfoLog
#define glGetShaderiv matinee_glGetShaderiv
#define glGetString matinee_glGetString
#define glGetUniformLocation matinee_glGetUniformLocation
#define glLinkProgram matinee_glLinkProgram
#define glPixelStorei matinee_glPixelStorei
#define glReadPixels matinee_glReadPixels
#define glRenderbufferStorage matinee_glRenderbufferStorage
#define glScissor matinee_glScissor
#define glShaderSource matinee_glShaderSource
#define glTexImage2D matinee_glTexImage2D
#define glTexParameteri matinee_glTexParameteri
#define glTexSubImage2D matinee_glTexSubImage2D
#define glUniform1f matinee_glUniform1f
#define glUniform1i matinee_glUniform1i
#define glUniform2f matinee_glUniform2f
#define glUniform3f matinee_glUniform3f
#define glUniform4f matinee_glUniform4f
#define glUniformMatrix4fv matinee_glUniformMatrix4fv
#define glUseProgram matinee_glUseProgram
#define glVertexAttribPointer matinee_glVertexAttribPointer
#define glViewport matinee_glViewport

namespace platform::gles {

/// Resolves a GL function by name (SDL_GL_GetProcAddress, eglGetProcAddress).
using GlProcResolver = void* (*)(const char* name);

/// Loads every entry point above; false, with the first missing name in `missing`, when one is absent.
bool loadGl(GlProcResolver resolve, const char** missing = nullptr);

} // namespace platform::gles
