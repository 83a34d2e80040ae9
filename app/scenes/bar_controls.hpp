#pragma once

#include "engine/math.hpp"

#include <string>

namespace engine {
class Object;
namespace ui {
class Button;
}
} // namespace engine

namespace app {
class ToggleSwitch;
}

// The look of the controls on a theatre's bar, shared by the bar and the parts added to it later.
// Every picture comes from paintIcon; decorations are never ray-cast targets, so the gaze reaches the
// control they sit on.

namespace app::scenes {

/// Text on dark panels.
inline constexpr engine::Colour kBarTextColour{0.92f, 0.92f, 0.92f, 1.0f};
/// Em height of every text on the bar, in its units: 1.2 degrees of cap height out to the bar's ends,
/// which are 1.25 metres from the eye.
inline constexpr float kBarTextSize = 44.0f;
/// Captions under the switches: quieter than the controls they name.
inline constexpr engine::Colour kBarCaptionColour{0.7f, 0.72f, 0.76f, 1.0f};

/// A labelled switch: raw image (its picture), button and toggle on one object named `name`, with the
/// pictures "<name>-on" and "<name>-off", and the caption in a label "Text" below it.
struct SwitchDef {
    std::string name{};
    std::string caption{};
    engine::Vec2 position{0.0f};
    bool toggled = false;
    /// The picture's tint while the gaze is on it.
    engine::Colour highlight{1.0f};
};
ToggleSwitch& makeSwitch(engine::Object& parent, const SwitchDef& def);

/// A navigation button that tints and sounds under the gaze: raw image (a rounded pill), button, audio
/// source and hover behaviour on one object named `name`, with the picture `icon` and the label
/// "Text" side by side on it.
struct HoverButtonDef {
    std::string name{};
    std::string text{};
    std::string icon{};
    engine::Vec2 position{0.0f};
    engine::Vec2 size{160.0f, 60.0f};
    engine::Colour hoverColour{1.0f};
};
engine::ui::Button& makeHoverButton(engine::Object& parent, const HoverButtonDef& def);

} // namespace app::scenes
