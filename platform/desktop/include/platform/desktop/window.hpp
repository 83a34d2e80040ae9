#pragma once

#include "platform/device.hpp"

#include <memory>
#include <string>

namespace platform::desktop {

class InputMapper;

struct WindowOptions {
    std::string title = "Matinee";
    /// The landscape (headset) size in window coordinates; portrait is its transpose.
    int landscapeWidth = 1280;
    int landscapeHeight = 720;
    Orientation orientation = Orientation::Portrait;
};

/// The app's SDL window with its OpenGL ES 3.0 context (RGBA8, 24-bit depth), current on the main
/// thread from construction on, with the GL entry points loaded (platform/gles/gl.hpp). Swaps with
/// vsync where the system has it; the loop caps its own rate regardless. Turning the window
/// (setOrientation) gives it the transposed size, as a phone turns; under SDL's offscreen driver, whose
/// surfaces keep their first size, the window is made anew around the same context. Also works with no
/// X server at all (SDL_VIDEODRIVER=offscreen). One per process; main thread only.
class Window {
public:
    /// Throws std::runtime_error with SDL's message when SDL, the window, the context or a GL entry
    /// point is missing.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Resizes to the orientation's shape (nothing when the window already has it).
    void setOrientation(Orientation orientation);
    Orientation orientation() const;

    /// Size in window coordinates (what mouse events use) and of the drawable in pixels.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    /// Hands every pending event to `mapper` and tells it the window's current sizes.
    void pollEvents(InputMapper& mapper);
    void swap();
    /// SDL's relative mouse mode: the pointer hidden and held, motion reported without limit.
    void setRelativeMouse(bool relative);

    bool vsync() const;
    /// "driver x11, OpenGL ES 3.2 Mesa ..., llvmpipe ..., vsync off": for the log.
    std::string description() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::desktop
