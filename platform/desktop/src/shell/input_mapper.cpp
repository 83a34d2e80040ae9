// SDL events to the engine's input: pointer axes, head pose, touches, keys, shakes, cursor lock.
// Limitations: one mouse, one touch; no game controllers. Depends on SDL2 (events only).
#include "platform/desktop/input_mapper.hpp"

#include "platform/gles/screen_fit.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::desktop {

namespace {

std::optional<engine::Key> engineKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_LALT:
        return engine::Key::LeftAlt;
    case SDLK_RALT:
        return engine::Key::RightAlt;
    case SDLK_ESCAPE:
        return engine::Key::Escape;
    case SDLK_SPACE:
        return engine::Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return engine::Key::Enter;
    case SDLK_BACKSPACE:
        return engine::Key::Backspace;
    case SDLK_LEFT:
        return engine::Key::Left;
    case SDLK_RIGHT:
        return engine::Key::Right;
    case SDLK_UP:
        return engine::Key::Up;
    case SDLK_DOWN:
        return engine::Key::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

// Reports a shake when the pointer travels far within kWindowMs yet ends up near where it began.
// The newest sample has an age of 0, so the trimming loop never drops it.
bool JerkDetector::add(float dx, float dy, std::uint32_t timeMs) {
    m_samples.push_back({dx, dy, timeMs});
    // Unsigned differences, so that SDL's millisecond counter wrapping changes nothing.
    while (!m_samples.empty() && timeMs - m_samples.front().timeMs > kWindowMs)
        m_samples.pop_front();
    float path = 0.0f;
    engine::Vec2 net{0.0f};
    for (const Sample& s : m_samples) {
        path += std::hypot(s.dx, s.dy);
        net += engine::Vec2(s.dx, s.dy);
    }
    // With moves of +100 and -100 pixels the path is 200 and the net 0, a shake if kPathPixels
    // allows it; two moves of +100 give a net of 200, above half the path, and count as an
    // ordinary sweep.
    if (path < kPathPixels || glm::length(net) > 0.5f * path)
        return false;
    // Starting afresh keeps the same movement from being reported again on the next sample.
    m_samples.clear();
    return true;
}

InputMapper::InputMapper(RelativeMouse setRelativeMouse) : m_setRelativeMouse(std::move(setRelativeMouse)) {}

// Sizes are held at 1 or more because toDrawable() divides by the window's width and height.
void InputMapper::setWindow(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    m_windowWidth = std::max(windowWidth, 1);
    m_windowHeight = std::max(windowHeight, 1);
    m_drawableWidth = std::max(drawableWidth, 1);
    m_drawableHeight = std::max(drawableHeight, 1);
}

// Uses the drawable size of the last setWindow(), so that call has to come first.
void InputMapper::setStereo(bool stereo) {
    m_head.setView(m_drawableWidth, m_drawableHeight, stereo);
}

engine::Vec2 InputMapper::toDrawable(int x, int y) const {
    // Window coordinates run down from the top and may be fewer than the drawable's pixels (HiDPI).
    const float sx = static_cast<float>(m_drawableWidth) / static_cast<float>(m_windowWidth);
    const float sy = static_cast<float>(m_drawableHeight) / static_cast<float>(m_windowHeight);
    // The flip uses the window's height before scaling: in a 1280x720 window with a 2560x1440
    // drawable, (100, 20) becomes (200, 1400).
    return {static_cast<float>(x) * sx, static_cast<float>(m_windowHeight - y) * sy};
}

void InputMapper::motion(float dx, float dy, std::uint32_t timeMs) {
    m_motion += engine::Vec2(dx, dy);
    if (m_relative)
        m_lockedMotion += engine::Vec2(dx, dy);
    if (m_jerk.add(dx, dy, timeMs))
        m_shake = true;
}

// Only gathers state; apply() turns it into one frame's input, however many events came in
// between.
void InputMapper::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        m_commands.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_commands.quit = true;
        break;
    case SDL_MOUSEMOTION:
        // In relative mode the pointer stays where it was; only the motion counts.
        if (!m_relative)
            m_pointer = toDrawable(event.motion.x, event.motion.y);
        motion(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel),
               event.motion.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            if (!m_relative)
                m_pointer = toDrawable(event.button.x, event.button.y);
            m_buttonHeld = true;
            // Remembered apart from m_buttonHeld so that a click pressed and released between two
            // apply() calls still gives a touch for one frame.
            m_pressedThisFrame = true;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_buttonHeld = false;
        break;
    case SDL_KEYDOWN:
        // A held key sends repeats; only the first press counts as a command.
        if (event.key.repeat != 0)
            break;
        switch (event.key.keysym.sym) {
        case SDLK_s:
            m_shake = true;
            break;
        case SDLK_l:
            m_commands.toggleLensDistortion = true;
            break;
        case SDLK_F2:
            m_commands.screenshot = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYUP:
        // Engine keys are reported on release only, and keys that engineKey() does not map are
        // dropped here.
        if (const auto key = engineKey(event.key.keysym.sym)) {
            m_released.push_back(*key);
            if (*key == engine::Key::LeftAlt)
                ++m_lockToggles;
        }
        break;
    default:
        break;
    }
}

// Call once per frame after the events are handled: it spends the gathered motion, releases and
// shake, while the held button and the pointer's place carry over.
void InputMapper::apply(engine::Input& input) {
    input.setAxis("Pointer X", m_motion.x * kAxisPerPixel);
    input.setAxis("Pointer Y", -m_motion.y * kAxisPerPixel);

    // Toggles start from the engine's current lock, so a change made there is respected. Two
    // releases of left Alt in one frame cancel out.
    for (; m_lockToggles > 0; --m_lockToggles)
        input.cursorLock = input.cursorLock == engine::CursorLock::Locked ? engine::CursorLock::None
                                                                          : engine::CursorLock::Locked;
    for (engine::Key key : m_released)
        input.releaseKey(key);

    // A lock toggled just above turns the head by nothing yet: m_lockedMotion grows only once
    // follow() has set m_relative.
    m_head.setLocked(input.cursorLock == engine::CursorLock::Locked);
    if (m_head.locked())
        m_head.turn(m_lockedMotion.x * kDegreesPerPixel, -m_lockedMotion.y * kDegreesPerPixel);
    else if (m_pointer)
        m_head.setPointer(*m_pointer);
    else
        m_head.clearPointer();

    input.touches.clear();
    // There is no touch until a mouse event has given the pointer a place.
    if ((m_buttonHeld || m_pressedThisFrame) && m_pointer) {
        engine::Vec2 position = *m_pointer;
        if (m_screenCanvas)
            position =
                gles::ScreenFit::of(*m_screenCanvas, m_drawableWidth, m_drawableHeight).toCanvas(position);
        input.touches.push_back({.id = 0, .position = position});
    }

    // At rest the vector is one unit down; a shake lengthens it for a single frame.
    input.acceleration = engine::Vec3(0.0f, m_shake ? -kShakeAcceleration : -1.0f, 0.0f);

    m_motion = engine::Vec2(0.0f);
    m_lockedMotion = engine::Vec2(0.0f);
    m_pressedThisFrame = false;
    m_shake = false;
    m_released.clear();
}

// Carries the engine's lock state back to the mouse. The callback runs only on a change, and
// m_relative is updated even when no callback was given.
void InputMapper::follow(const engine::Input& input) {
    const bool relative = input.cursorLock == engine::CursorLock::Locked;
    if (relative == m_relative)
        return;
    m_relative = relative;
    if (m_setRelativeMouse)
        m_setRelativeMouse(relative);
}

// Reading clears the commands, so each request is handed out once.
ShellCommands InputMapper::takeCommands() {
    const ShellCommands commands = m_commands;
    m_commands = {};
    return commands;
}

} // namespace platform::desktop
