/*
 * Sets up SDL video, a hidden window, a context and the GL entry points in the constructor, each
 * step needing the one before. The first step that fails leaves its reason in error() and ends the
 * setup with ready() false, so callers ask ready() before making any GL call. The destructor
 * undoes only the steps that were reached.
 */
#pragma once

// A GL ES 3.0 context for renderer tests: an SDL window on the offscreen video driver (EGL, no X server)
// unless the environment picks another driver. Tests skip, never fail, when no context can be made.

#include "platform/gles/gl.hpp"

#include <SDL.h>

#include <string>

namespace renderer_test {

class GlContext {
public:
    GlContext(int width, int height) {
        // The last argument, 0, keeps a driver already set in the environment. This has to come
        // before SDL starts its video, which is when the driver is chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            m_error = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        // Set only once the subsystem has started, so that the destructor's quit matches a
        // successful init.
        m_sdl = true;
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        m_window =
            SDL_CreateWindow("renderer test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window == nullptr) {
            m_error = std::string("window: ") + SDL_GetError();
            return;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr) {
            m_error = std::string("GL ES 3.0 context: ") + SDL_GetError();
            return;
        }
        const char* missing = nullptr;
        // Needs the context to be current, which SDL_GL_CreateContext has seen to; no gl function
        // may be called before this succeeds.
        if (!platform::gles::loadGl([](const char* name) { return SDL_GL_GetProcAddress(name); }, &missing)) {
            m_error = std::string("GL entry point missing: ") + (missing ? missing : "?");
            return;
        }
        SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        // 24 bits were asked for, but 16 are enough to go on.
        if (depthBits < 16) {
            m_error = "the default framebuffer has no depth buffer";
            return;
        }
        m_ready = true;
    }
    ~GlContext() {
        // Taken down in reverse order: the context before its window, and both before the video
        // subsystem.
        if (m_context != nullptr)
            SDL_GL_DeleteContext(m_context);
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
        if (m_sdl)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    bool m_sdl = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_ready = false;
    std::string m_error;
    int m_width = 0;
    int m_height = 0;
};

} // namespace renderer_test
