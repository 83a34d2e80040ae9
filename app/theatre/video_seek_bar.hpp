#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace engine::ui {
class Slider;
}
namespace platform {
class VideoPlayer;
}

namespace app {

/// Sets the slider's maximum to the player's frame count (through single precision) when it differs.
void matchFrameRange(engine::ui::Slider& slider, const platform::VideoPlayer& player);

/// The progress bar: the slider on its own object follows the player's frame every frame.
class VideoSeekBar : public engine::Behaviour {
public:
    engine::Ref<platform::VideoPlayer> videoPlayer;
    /// The seek bar beside it; kept for the scene, nothing reads it.
    engine::Ref<engine::ui::Slider> interactableSlider;

protected:
    void onStart() override;
    void onFrame() override;

private:
    engine::Ref<engine::ui::Slider> m_videoSlider;
};

} // namespace app
