#pragma once

#include "engine/input.hpp"
#include "engine/look.hpp"
#include "engine/math.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

union SDL_Event;

namespace platform::desktop {

/// Where the head looks on the desktop. With the cursor free it looks along the ray through the mouse
/// pointer as the home view of the eye under the pointer shows it: the pointer at that eye's centre is
/// home, at its right edge half the horizontal field of view to the right. With the cursor locked,
/// mouse motion turns it: yaw without limit, pitch clamped to kMaxPitch. A start turn (home) turns the
/// home view; the free pointer looks from there. Angles in degrees, yaw right and pitch up positive.
/// Main thread only.
class HeadPose {
public:
    static constexpr float kMaxPitch = 89.0f;

    /// The drawable the pointer is on, in pixels, and whether it shows two eyes side by side.
    void setView(int width, int height, bool stereo);
    /// The eye camera's vertical field of view; 60 until set.
    void setFieldOfView(float verticalDegrees);
    float fieldOfView() const { return m_fieldOfView; }

    /// The turn of the home view.
    void setHome(float yaw, float pitch);
    /// The free cursor's position in drawable pixels, y up from the bottom.
    void setPointer(const engine::Vec2& position) { m_pointer = position; }
    /// No pointer: the free cursor looks home.
    void clearPointer() { m_pointer.reset(); }
    /// Switching to locked keeps the current look, so the view does not jump.
    void setLocked(bool locked);
    bool locked() const { return m_locked; }
    /// Locked mode: turns by these angles.
    void turn(float yaw, float pitch);

    /// The look now: yaw and pitch (x, y).
    engine::Vec2 angles() const;
    /// The head's rotation: yaw about up, then pitch about the turned right axis; no roll.
    engine::Quat rotation() const;

    /// The rotation of a yaw and a pitch: engine::turnLook from no turn.
    static engine::Quat fromAngles(float yaw, float pitch);

private:
    engine::Quat freeRotation() const;

    int m_width = 0;
    int m_height = 0;
    bool m_stereo = false;
    float m_fieldOfView = 60.0f;
    engine::Vec2 m_home{0.0f};
    std::optional<engine::Vec2> m_pointer;
    bool m_locked = false;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
};

/// Tells a shake of the mouse from ordinary motion: a shake goes back and forth over at least
/// kPathPixels within kWindowMs, ending near where it began (the net travel at most half the path).
/// One shake is reported once; the motion before it is forgotten. Main thread only.
class JerkDetector {
public:
    static constexpr float kPathPixels = 600.0f;
    static constexpr std::uint32_t kWindowMs = 250;

    /// One motion event: pixels moved and the event's time in milliseconds. True when it completes a shake.
    bool add(float dx, float dy, std::uint32_t timeMs);

private:
    struct Sample {
        float dx;
        float dy;
        std::uint32_t timeMs;
    };
    std::deque<Sample> m_samples;
};

/// What the user asked of the shell itself during a frame.
struct ShellCommands {
    bool quit = false;
    bool toggleLensDistortion = false;
    bool screenshot = false;
};

/// Turns SDL's events into the engine's input, once per frame before Engine::step:
/// - "Pointer X" / "Pointer Y" axes: the pointer's motion this frame, kAxisPerPixel per window pixel, y up
///   (the scale the mouse-look behaviour turns by);
/// - the head pose (HeadPose): the free pointer, or locked motion at kDegreesPerPixel;
/// - a touch (id 0) while the left button is held, also for the frame of a click that came and went
///   between two frames; in window pixels from the bottom left, or in canvas units when a screen
///   canvas is set (through ScreenFit, as the renderer places it);
/// - key releases as engine::Key; a left Alt release also locks or frees the cursor (Input::cursorLock);
/// - a shake (key S, or a mouse jerk): an acceleration of kShakeAcceleration g for that one frame,
///   past the theatre's shake threshold; at rest the acceleration is one g down;
/// - the shell's own keys: L lens distortion, F2 screenshot; closing the window quits.
/// The cursor follows Input::cursorLock through the relative-mouse callback (SDL's relative mode).
/// Main thread only.
class InputMapper {
public:
    static constexpr float kAxisPerPixel = 0.03f;
    /// Degrees per pixel of locked motion: the axis scale times the mouse look's degrees per unit.
    static constexpr float kDegreesPerPixel = kAxisPerPixel * engine::kLookDegreesPerUnit;
    static constexpr float kShakeAcceleration = 3.0f;

    using RelativeMouse = std::function<void(bool relative)>;

    /// `setRelativeMouse` switches the system's relative mouse mode; null does nothing.
    explicit InputMapper(RelativeMouse setRelativeMouse = {});

    /// Window size in window coordinates (what SDL's events use) and the drawable's size in pixels.
    void setWindow(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Whether the frame shows two eyes (for the head pose).
    void setStereo(bool stereo);
    /// The screen-space canvas's size in canvas units while a flat screen shows; none in the headset.
    void setScreenCanvas(std::optional<engine::Vec2> size) { m_screenCanvas = size; }

    void handle(const SDL_Event& event);

    /// Writes this frame's input and the head pose; call once before Engine::step.
    void apply(engine::Input& input);
    /// After Engine::step: the cursor follows whatever the frame left in Input::cursorLock.
    void follow(const engine::Input& input);

    /// The shell commands since the last call.
    ShellCommands takeCommands();

    HeadPose& headPose() { return m_head; }
    const HeadPose& headPose() const { return m_head; }
    /// The pointer in drawable pixels, y up; none before the mouse has been seen.
    std::optional<engine::Vec2> pointer() const { return m_pointer; }
    /// The window changed shape under a pointer that stood still: where it was means nothing now, so
    /// the head looks home until the mouse moves.
    void forgetPointer() { m_pointer.reset(); }
    bool relativeMouse() const { return m_relative; }

private:
    engine::Vec2 toDrawable(int x, int y) const;
    void motion(float dx, float dy, std::uint32_t timeMs);

    RelativeMouse m_setRelativeMouse;
    int m_windowWidth = 1;
    int m_windowHeight = 1;
    int m_drawableWidth = 1;
    int m_drawableHeight = 1;
    std::optional<engine::Vec2> m_screenCanvas;

    std::optional<engine::Vec2> m_pointer;
    engine::Vec2 m_motion{0.0f};       // window pixels this frame, y down
    engine::Vec2 m_lockedMotion{0.0f}; // the part made while the mouse was relative
    bool m_buttonHeld = false;
    bool m_pressedThisFrame = false;
    bool m_shake = false;
    int m_lockToggles = 0;
    std::vector<engine::Key> m_released;
    bool m_relative = false;
    JerkDetector m_jerk;
    ShellCommands m_commands;
    HeadPose m_head;
};

} // namespace platform::desktop
