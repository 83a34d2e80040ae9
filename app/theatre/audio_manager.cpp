/*
 * Applies the mute switch and volume slider to one audio track of the video player and moves that
 * role to another track on request. The methods share m_audioTrack: trackchange stores the new
 * index and onFrame works on it from then on.
 */
#include "theatre/audio_manager.hpp"

#include "common/evening.hpp"
#include "controls/toggle_switch.hpp"

#include "engine/ui/dropdown.hpp"
#include "engine/ui/slider.hpp"
#include "platform/video_player.hpp"

#include <algorithm>

namespace app {

void AudioManager::onCreate() {
    if (!videoPlayer)
        return;
    videoPlayer->setSource(evening(engine()).videoPath.value_or(std::string()));
    videoPlayer->setPlayOnceEnabled(true);
}

void AudioManager::onStart() {
    if (videoPlayer)
        videoPlayer->prepare();
}

void AudioManager::onFrame() {
    if (!videoPlayer)
        return;
    // The player is told only what differs from what it holds, not the same values every frame.
    const bool muted = muteToggle && muteToggle->toggled;
    if (videoPlayer->directAudioMute(m_audioTrack) != muted)
        videoPlayer->setDirectAudioMute(m_audioTrack, muted);
    // Muting also sets the volume to 0, and a missing slider counts as 0; a slider value of 1.4
    // becomes 1.
    const float volume = muted ? 0.0f : std::clamp(audioSlider ? audioSlider->value() : 0.0f, 0.0f, 1.0f);
    if (videoPlayer->directAudioVolume(m_audioTrack) != volume)
        videoPlayer->setDirectAudioVolume(m_audioTrack, volume);
}

void AudioManager::trackchange() {
    if (!videoPlayer || !tracksDropDown)
        return;
    const auto chosen = static_cast<std::uint16_t>(tracksDropDown->value());
    // Read before stop, so that the position to resume from does not depend on what stopping does
    // to it.
    m_lastFrame = videoPlayer->frame();
    videoPlayer->stop();
    for (std::uint16_t t = 0; t < videoPlayer->audioTrackCount(); ++t) {
        if (t != chosen) {
            videoPlayer->setDirectAudioMute(t, true);
            videoPlayer->setDirectAudioVolume(t, 0.0f);
        }
    }
    // The volume is left to the next onFrame, which also mutes the track again if the switch is
    // on.
    videoPlayer->setDirectAudioMute(chosen, false);
    m_audioTrack = chosen;
    videoPlayer->setFrame(m_lastFrame);
    videoPlayer->play();
}

} // namespace app
