#include "theatre/video_manager.hpp"

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/video_player.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace app {

std::string VideoManager::elapsedText(double seconds) {
    const auto s = static_cast<std::int32_t>(seconds);
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

std::string VideoManager::totalText(double seconds) {
    const std::int64_t ms = std::llround(seconds * 1000.0);
    const std::int64_t hours = ms / 3'600'000 % 24;
    const std::int64_t minutes = ms / 60'000 % 60;
    const std::int64_t secs = ms / 1000 % 60;
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
}

void VideoManager::playPause() {
    if (!videoPlayer)
        return;
    if (videoPlayer->isPlaying()) {
        videoPlayer->pause();
        if (playButton)
            playButton->sprite = play;
    } else if (videoPlayer->isPaused()) {
        videoPlayer->play();
        if (playButton)
            playButton->sprite = pause;
    }
}

void VideoManager::onFrame() {
    if (!videoPlayer)
        return;
    if (elapsedTime)
        elapsedTime->text = elapsedText(videoPlayer->time());
    if (totalTime)
        totalTime->text = totalText(videoPlayer->length());
}

} // namespace app
