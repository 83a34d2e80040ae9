#include "theatre/audio_manager.hpp"

#include "common/evening.hpp"
#include "controls/toggle_switch.hpp"

#include "engine/ui/dropdown.hpp"
#include "engine/ui/slider.hpp"
#include "platform/video_player.hpp"

namespace app {

void AudioManager::onCreate() {
    if (!vp)
        return;
    vp->setSource(evening(engine()).videoPath.value_or(std::string()));
    vp->setPlayOnceEnabled(true);
}

void AudioManager::onStart() {
    if (vp)
        vp->prepare();
}

void AudioManager::onFrame() {
    if (!vp)
        return;
    const bool muted = muteToggle && muteToggle->toggled;
    vp->setDirectAudioMute(audiotrack, muted);
    vp->setDirectAudioVolume(audiotrack, muted ? 0.0f : (audioSlider ? audioSlider->value() : 0.0f));
}

void AudioManager::trackchange() {
    if (!vp || !tracksDropDown)
        return;
    const auto chosen = static_cast<std::uint16_t>(tracksDropDown->value());
    lastframe = vp->frame();
    vp->stop();
    for (std::uint16_t t = 0; t < vp->audioTrackCount(); ++t) {
        if (t != chosen) {
            vp->setDirectAudioMute(t, true);
            vp->setDirectAudioVolume(t, 0.0f);
        }
    }
    vp->setDirectAudioMute(chosen, false);
    audiotrack = chosen;
    vp->setFrame(lastframe);
    vp->play();
}

} // namespace app
