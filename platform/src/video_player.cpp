/*
 * Starts playback when a play-once player is enabled, or attached while already live.
 */
#include "platform/video_player.hpp"

namespace platform {

void VideoPlayer::onAttached() {
    if (isLive())
        onEnable();
}

void VideoPlayer::onEnable() {
    if (playOnceEnabled())
        play();
}

} // namespace platform
