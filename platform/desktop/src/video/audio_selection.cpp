// The per-track audio settings mapped onto mpv's one audio output. Depends on nothing.
#include "video/audio_selection.hpp"

#include <algorithm>
#include <cmath>

namespace platform::desktop::video {

double mpvVolume(float volume) {
    return 100.0 * std::cbrt(static_cast<double>(std::clamp(volume, 0.0f, 1.0f)));
}

AudioOutput chooseAudioOutput(const std::map<std::uint16_t, TrackSetting>& settings,
                              const std::vector<std::int64_t>& audioIds) {
    if (audioIds.empty())
        return {};
    // Most recently unmuted wins; muting the playing track mutes the output rather than switching to
    // another one, as the app mutes its chosen track when the viewer asks for silence.
    std::size_t chosen = 0;
    std::uint64_t latest = 0;
    for (const auto& [track, setting] : settings) {
        if (track >= audioIds.size())
            break;
        if (setting.unmutedAt > latest) {
            latest = setting.unmutedAt;
            chosen = track;
        }
    }
    const auto it = settings.find(static_cast<std::uint16_t>(chosen));
    const TrackSetting setting = it == settings.end() ? TrackSetting{} : it->second;
    return {.aid = audioIds[chosen], .mute = setting.mute, .volume = mpvVolume(setting.volume)};
}

} // namespace platform::desktop::video
