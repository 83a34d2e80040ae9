/*
 * Moves the slider found at start to the film's current frame, every frame, after fitting its
 * range to the frame count.
 */
#include "theatre/video_seek_bar.hpp"

#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "platform/video_player.hpp"

namespace app {

void matchFrameRange(engine::ui::Slider& slider, const platform::VideoPlayer& player) {
    const auto frames = static_cast<float>(static_cast<double>(player.frameCount()));
    // The count is compared as already rounded to float: 16777217 frames count as 16777216.
    if (slider.maxValue() != frames)
        slider.setMaxValue(frames);
}

void VideoSeekBar::onStart() {
    m_videoSlider = object().getComponent<engine::ui::Slider>();
}

void VideoSeekBar::onFrame() {
    if (!m_videoSlider || !videoPlayer)
        return;
    matchFrameRange(*m_videoSlider, *videoPlayer);
    m_videoSlider->setValue(static_cast<float>(videoPlayer->frame()));
}

} // namespace app
