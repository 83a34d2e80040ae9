#include "theatre/video_seek_bar.hpp"

#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "platform/video_player.hpp"

namespace app {

void VideoSeekBar::onStart() {
    videoSlider = object().getComponent<engine::ui::Slider>();
}

void VideoSeekBar::onFrame() {
    if (!videoSlider || !videoPlayer)
        return;
    const auto frames = static_cast<float>(static_cast<double>(videoPlayer->frameCount()));
    if (videoSlider->maxValue() != frames)
        videoSlider->setMaxValue(frames);
    videoSlider->setValue(static_cast<float>(videoPlayer->frame()));
}

} // namespace app
