#pragma once

#include "engine/math.hpp"

#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Keys the engine knows about; a backend maps its own codes onto these.
enum class Key { LeftAlt, RightAlt, Escape, Space, Enter, Backspace, Left, Right, Up, Down, Count };

enum class CursorLock { None, Locked, Confined };

struct Touch {
    int id = 0;
    /// Screen position in pixels, origin bottom left.
    Vec2 position{0.0f};
};

/// The device input of the current frame. The backend writes it before Engine::step; the engine
/// clears the per-frame parts (released keys) at the end of the step. Main thread only.
class Input {
public:
    /// Device acceleration in units of standard gravity.
    Vec3 acceleration{0.0f, -1.0f, 0.0f};
    std::vector<Touch> touches;
    /// Whether the gyroscope is switched on; its attitude reads as the identity while off.
    bool gyroEnabled = false;
    Quat gyroAttitude = identityRotation();
    CursorLock cursorLock = CursorLock::None;

    std::size_t touchCount() const { return touches.size(); }
    Quat attitude() const { return gyroEnabled ? gyroAttitude : identityRotation(); }

    /// A named axis ("Pointer X", "Pointer Y": pointer movement this frame); 0 when the backend set none.
    float axis(std::string_view name) const;
    void setAxis(std::string name, float value) { m_axes[std::move(name)] = value; }

    /// True if the key went up during this frame.
    bool keyReleased(Key key) const { return m_released.test(static_cast<std::size_t>(key)); }
    void releaseKey(Key key) { m_released.set(static_cast<std::size_t>(key)); }

    /// End of a frame: forgets the key releases.
    void endFrame() { m_released.reset(); }

private:
    std::map<std::string, float, std::less<>> m_axes;
    std::bitset<static_cast<std::size_t>(Key::Count)> m_released;
};

inline float Input::axis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.0f : it->second;
}

} // namespace engine
