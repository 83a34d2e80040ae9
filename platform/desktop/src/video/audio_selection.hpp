#pragma once

// How per-track mute and volume settings become mpv's single audio output. No mpv here: pure values,
// so that the rule is tested on its own.

#include <cstdint>
#include <map>
#include <vector>

namespace platform::desktop::video {

/// One track's settings as the app gave them.
struct TrackSetting {
    bool mute = false;
    /// 0 to 1.
    float volume = 1.0f;
    /// Order of the last setDirectAudioMute(track, false) among all tracks; 0 if never unmuted.
    std::uint64_t unmutedAt = 0;
};

/// What mpv should play.
struct AudioOutput {
    /// mpv's track id of the audio to play; 0 when the video has no audio.
    std::int64_t aid = 0;
    bool mute = false;
    /// mpv's volume, 0 to 100.
    double volume = 100.0;

    bool operator==(const AudioOutput&) const = default;
};

/// The track played is the one of the video's tracks (index into `audioIds`, mpv's ids in track order)
/// unmuted most recently, track 0 when none was; mpv is muted while that track is muted, and its
/// volume is 100 * cbrt(volume) so that mpv's cubic curve gives an amplitude of `volume`. Settings
/// for indices beyond the video's tracks are ignored.
AudioOutput chooseAudioOutput(const std::map<std::uint16_t, TrackSetting>& settings,
                              const std::vector<std::int64_t>& audioIds);

/// mpv's volume for a track volume of 0 to 1 (clamped).
double mpvVolume(float volume);

} // namespace platform::desktop::video
