#pragma once

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "platform/web/vr.hpp"

#include <optional>
#include <string>

namespace platform::web {

/// The page around the canvas (platform/web/js/shell.js): the canvas's drawable kept at its CSS size
/// times the device pixel ratio, the pointer (a finger or a mouse), the orientation sensor, and the
/// headset mode: fullscreen, the landscape lock where the browser allows it (else a "Turn your phone
/// sideways" notice while the phone is upright) and the screen wake lock, all given back on leaving.
/// Browsers grant fullscreen and the sensor only from a tap: a request made without one is made again
/// at the next tap. Main thread only; one per page.
class Shell {
public:
    /// Past this many device pixels a press that moves is a drag to look, no longer a tap.
    static constexpr float kDragSlop = 12.0f;

    Shell();

    /// Sets the canvas's drawable to its shown size and returns it, in device pixels.
    engine::Vec2 fitCanvas();
    int width() const { return m_width; }
    int height() const { return m_height; }

    void setHeadset(bool on);

    /// The frame's input: the acceleration (a shake unlocks the head in a theatre), touches where the
    /// pointer is held (in canvas units through `toCanvas` for a
    /// flat screen, whose canvas has a size of its own), the sensor or a drag into `head`.
    /// `stereo`: in the headset a tap anywhere is the viewer's button, so where it lands does not matter;
    /// a drag there turns the head where no sensor speaks.
    template <typename ToCanvas>
    void apply(engine::Input& input, WebHeadPose& head, bool stereo, ToCanvas toCanvas) {
        const Pointer p = takePointer();
        readSensor(head);
        input.acceleration = acceleration();
        input.touches.clear();
        // Only in the headset: a list scrolled on the flat screen must not turn the view to come.
        if (stereo)
            head.drag(p.drag.x, p.drag.y);
        if ((p.down || p.presses > 0) && !(stereo && p.dragged))
            input.touches.push_back({.id = 0, .position = toCanvas(p.position)});
    }

    /// A value of the page's address query (?scene=...&head=...), none when absent.
    static std::optional<std::string> query(const char* name);

    /// A line for the viewer over the canvas (in each eye's half in the headset), for `seconds` (0: until
    /// another replaces it): for what the app's own screens have no place to say. With `tapToReload` a
    /// tap on it reloads the page.
    static void notify(const std::string& text, double seconds, bool tapToReload = false);
    /// Takes the notice away if it still says `text`.
    static void hideNotice(const std::string& text);

private:
    struct Pointer {
        engine::Vec2 position{0.0f}; // device pixels, y up from the bottom
        bool down = false;
        int presses = 0;
        engine::Vec2 drag{0.0f};
        bool dragged = false;
    };
    Pointer takePointer();
    void readSensor(WebHeadPose& head);
    static engine::Vec3 acceleration();

    int m_width = 1;
    int m_height = 1;
    bool m_headset = false;
    engine::Vec2 m_pressAt{0.0f};
    bool m_dragged = false;
};

} // namespace platform::web
