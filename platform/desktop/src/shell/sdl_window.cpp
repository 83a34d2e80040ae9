// The SDL2 window and its GL ES 3.0 context. Limitations: one window; no fullscreen. Depends on SDL2
// and the GL loader.
#include "platform/desktop/window.hpp"

#include "platform/desktop/input_mapper.hpp"
#include "platform/gles/gl.hpp"

#include <SDL.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace platform::desktop {

namespace {

// For failed SDL calls only, since the text added is SDL's last error.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// glGetString gives null when it fails, for instance without a current context, and a null pointer
// must not reach the string building in description().
const char* glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? reinterpret_cast<const char*>(s) : "?";
}

} // namespace

struct Window::Impl {
    std::string title;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool sdlStarted = false;

    // Runs in reverse order of creation: the context, then the window, then SDL itself. The checks
    // let it clean up a half-built window too, because m_impl is already complete when the Window
    // constructor throws.
    ~Impl() {
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        if (sdlStarted)
            SDL_Quit();
    }

    // Leaves the `window` member alone, so setOrientation() can build a second window with the
    // same flags before giving up the first.
    SDL_Window* create(int width, int height) const {
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    }

    bool offscreen() const {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::string(driver) == "offscreen";
    }
};

Window::Window(const WindowOptions& options) : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    impl.title = options.title;
    // The screen saver is the device's keep-awake switch, not SDL's to take at start; a click on an
    // unfocused window is a touch like any other.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        fail("cannot start SDL video (no display? try SDL_VIDEODRIVER=offscreen or xvfb-run)");
    impl.sdlStarted = true;

    // These attributes must be set before the window is created, as SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // The options give the size as held in landscape; portrait swaps it, so 1280x720 opens as
    // 720x1280.
    const bool portrait = options.orientation == Orientation::Portrait;
    const int w = portrait ? options.landscapeHeight : options.landscapeWidth;
    const int h = portrait ? options.landscapeWidth : options.landscapeHeight;
    impl.window = impl.create(w, h);
    if (impl.window == nullptr)
        fail("cannot open a " + std::to_string(w) + "x" + std::to_string(h) + " window");
    impl.context = SDL_GL_CreateContext(impl.window);
    if (impl.context == nullptr)
        fail("cannot create an OpenGL ES 3.0 context");
    // The context has to be current before loadGl() looks up entry points and before the swap
    // interval is set, which applies to the current context.
    if (SDL_GL_MakeCurrent(impl.window, impl.context) != 0)
        fail("cannot make the GL context current");
    const char* missing = nullptr;
    if (!gles::loadGl(SDL_GL_GetProcAddress, &missing))
        throw std::runtime_error(std::string("the GL library lacks ") +
                                 (missing ? missing : "an entry point"));
    // The offscreen driver accepts an interval but has no display to wait for.
    impl.vsync = SDL_GL_SetSwapInterval(1) == 0 && !impl.offscreen();
}

Window::~Window() = default;

// Turns the window by swapping its present width and height, so a size the user has dragged it to
// is kept.
void Window::setOrientation(Orientation orientation) {
    Impl& impl = *m_impl;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl.window, &w, &h);
    const bool wantPortrait = orientation == Orientation::Portrait;
    // A 1280x720 window asked for portrait goes on to become 720x1280; asked for landscape it
    // stays. A square has nothing to swap.
    if ((h > w) == wantPortrait || w == h)
        return;
    std::swap(w, h);
    if (!impl.offscreen()) {
        SDL_SetWindowSize(impl.window, w, h);
        return;
    }
    // On the offscreen driver a new window takes over the existing context, so textures and other
    // GL objects survive the turn.
    SDL_Window* turned = impl.create(w, h);
    if (turned == nullptr || SDL_GL_MakeCurrent(turned, impl.context) != 0) {
        if (turned != nullptr)
            SDL_DestroyWindow(turned);
        // The failed attempt may have left the context unbound, so it is bound to the old window
        // again before falling back to a plain resize.
        SDL_GL_MakeCurrent(impl.window, impl.context);
        SDL_SetWindowSize(impl.window, w, h);
        return;
    }
    // The old window goes only after the context is current on the new one; impl.window then owns
    // the replacement.
    SDL_DestroyWindow(impl.window);
    impl.window = turned;
}

Orientation Window::orientation() const {
    // A square window counts as landscape.
    return height() > width() ? Orientation::Portrait : Orientation::Landscape;
}

int Window::width() const {
    int w = 0;
    SDL_GetWindowSize(m_impl->window, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    SDL_GetWindowSize(m_impl->window, nullptr, &h);
    return h;
}

// In pixels, whereas width() is in window units; on a HiDPI display the two can differ, which is
// why pollEvents() passes both to the mapper.
int Window::drawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, nullptr, &h);
    return h;
}

void Window::pollEvents(InputMapper& mapper) {
    // Sizes first: the events of this poll are placed on the window as it is now.
    mapper.setWindow(width(), height(), drawableWidth(), drawableHeight());
    SDL_Event event;
    // Empties the queue in order. After a size change the mapper is told at once, so later events
    // in the same poll are scaled by the new size.
    while (SDL_PollEvent(&event) != 0) {
        mapper.handle(event);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            mapper.setWindow(width(), height(), drawableWidth(), drawableHeight());
    }
}

void Window::swap() {
    SDL_GL_SwapWindow(m_impl->window);
}

void Window::setRelativeMouse(bool relative) {
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

bool Window::vsync() const {
    return m_impl->vsync;
}

std::string Window::description() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("driver ") + (driver ? driver : "?") + ", " + glString(GL_VERSION) + ", " +
           glString(GL_RENDERER) + ", vsync " + (m_impl->vsync ? "on" : "off");
}

} // namespace platform::desktop
