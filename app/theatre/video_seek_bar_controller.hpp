#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/physics.hpp"
#include "engine/ref.hpp"

#include <optional>

namespace engine::ui {
class EventSystem;
class Slider;
class TextLabel;
class UiRect;
} // namespace engine::ui
namespace platform {
class VideoPlayer;
}

namespace app {

/// The seek bar: the slider on its own object spans the video's frames, is tinted by whether the gaze
/// ray hits its own collider, and seeks when its value changes (bind setFrameBySlider to it). While the
/// gaze is on it, a tip above it at the gaze's x tells the time a dwell there seeks to.
class VideoSeekBarController : public engine::Behaviour {
public:
    engine::Ref<platform::VideoPlayer> videoPlayer;
    /// Normal colour while the gaze is on another collider.
    engine::Colour transparent{1.0f, 1.0f, 1.0f, 0.0f};
    /// Normal colour while the gaze is on the seek bar.
    engine::Colour normal{1.0f, 1.0f, 1.0f, 1.0f};
    /// The tip: a rectangle among the slider's children, shown and moved along the bar with the gaze,
    /// its bottom edge `tipGap` above the slider's top; and the label in it that takes the time.
    engine::Ref<engine::ui::UiRect> tip;
    engine::Ref<engine::ui::TextLabel> tipTime;
    float tipGap = 8.0f;

    /// Seeks the player to the frame the slider's value names.
    void setFrameBySlider();

protected:
    void onStart() override;
    void onFrame() override;

private:
    /// Shows the tip at the point of the bar under the view centre, or hides it without one.
    void placeTip(bool onBar);

    engine::Ref<engine::ui::Slider> m_videoSlider;
    engine::Ref<engine::ui::EventSystem> m_events;
    // Only valid within the frame that cast it.
    std::optional<engine::RaycastHit> m_hit;
};

} // namespace app
