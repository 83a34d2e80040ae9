#pragma once

#include "engine/component.hpp"
#include "engine/texture.hpp"
#include "platform/film_layout.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace platform {

/// What a file says of one of its audio tracks, as it says it: outside text, any bytes, either part
/// possibly empty.
struct AudioTrackInfo {
    std::string title{};
    /// The file's language tag ("fre", "en-GB"), not a language's name.
    std::string language{};

    bool operator==(const AudioTrackInfo&) const = default;
};

/// What a file says of one of its subtitle tracks, as it says it (title and language as for audio),
/// and whether the player can give the track's text.
struct SubtitleTrackInfo {
    std::string title{};
    std::string language{};
    /// False for a track of pictures (DVD, Blu-ray, DVB subtitles), whose words no player here reads.
    bool text = true;

    bool operator==(const SubtitleTrackInfo&) const = default;
};

/// The engine's video player component: plays one video file into a texture, with its audio tracks
/// sent straight to the audio output (one mute flag and volume per track). Main thread only.
///
/// A scene builder never names a backend: it asks the Services for one,
///     platform::VideoPlayer& player = services.videoPlayers.addVideoPlayer(screen);
/// and behaviours find it with getComponent<platform::VideoPlayer>().
///
/// Activation follows the object: when the player becomes active and enabled it starts playing if
/// playOnceEnabled() is set; when it becomes inactive or disabled it stops, keeping its position, so
/// that activating it again resumes where it was. stop() itself rewinds to the start.
///
/// Positions: time() and length() in seconds (double), frames as 64-bit integers. Before the video is
/// prepared the length, frame count and audio track count read 0. A backend may prepare
/// asynchronously; isPrepared() then turns true on a later frame.
class VideoPlayer : public engine::Component, public engine::Ticking {
public:
    /// Path of the video file. Takes effect with the next prepare or play; a playing video stops.
    virtual void setSource(std::string path) = 0;
    virtual const std::string& source() const = 0;
    /// Start playing when the player becomes active and enabled.
    virtual void setPlayOnceEnabled(bool play) = 0;
    virtual bool playOnceEnabled() const = 0;
    virtual void setLooping(bool looping) = 0;
    virtual bool looping() const = 0;

    /// Opens the source and reads its length, frame count and tracks.
    virtual void prepare() = 0;
    virtual bool isPrepared() const = 0;
    /// Why the source cannot be played (missing, unreadable, no picture), a sentence fit to show the
    /// viewer; empty while nothing went wrong. Cleared by setSource.
    virtual std::string_view error() const { return {}; }
    /// Starts or resumes playback, preparing first if needed. Ignored while inactive.
    virtual void play() = 0;
    /// Pauses a playing video; otherwise ignored.
    virtual void pause() = 0;
    /// Stops and rewinds to frame 0.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;

    /// Seconds from the start of the video.
    virtual double time() const = 0;
    /// Seconds.
    virtual double length() const = 0;
    /// The frame shown now, from 0.
    virtual std::int64_t frame() const = 0;
    /// Seeks; clamped to the video's frames.
    virtual void setFrame(std::int64_t frame) = 0;
    virtual std::uint64_t frameCount() const = 0;
    /// Frames per second; 0 before prepare.
    virtual double frameRate() const = 0;

    virtual std::uint16_t audioTrackCount() const = 0;
    /// Title and language of audio track `track` (from 0, in the file's order) once prepared; empty
    /// before, beyond audioTrackCount(), and where the file gives none.
    virtual AudioTrackInfo audioTrackInfo(std::uint16_t track) const {
        (void)track;
        return {};
    }
    /// Any track index is accepted and kept, also beyond audioTrackCount().
    virtual void setDirectAudioMute(std::uint16_t track, bool mute) = 0;
    virtual bool directAudioMute(std::uint16_t track) const = 0;
    /// 0 to 1.
    virtual void setDirectAudioVolume(std::uint16_t track, float volume) = 0;
    virtual float directAudioVolume(std::uint16_t track) const = 0;

    /// Subtitle tracks inside the file once prepared; 0 before. A player never draws subtitles into
    /// the picture: the app shows the chosen track's text itself.
    virtual std::uint16_t subtitleTrackCount() const { return 0; }
    /// As audioTrackInfo, for subtitle track `track` (from 0, in the file's order).
    virtual SubtitleTrackInfo subtitleTrackInfo(std::uint16_t track) const {
        (void)track;
        return {};
    }
    /// Chooses the subtitle track whose text subtitleText() gives; none (the default) reads no track.
    /// A track of pictures is never read. Cleared by setSource.
    virtual void setSubtitleTrack(std::optional<std::uint16_t> track) { (void)track; }
    virtual std::optional<std::uint16_t> subtitleTrack() const { return std::nullopt; }
    /// The chosen track's text at the position shown now, lines joined by line feeds, styling taken
    /// out; empty between cues, without a chosen text track and before prepared. Valid until the next
    /// call on the player.
    virtual std::string_view subtitleText() const { return {}; }

    /// What the file's own metadata says of its stereo layout and projection once prepared; none
    /// before, and where the file says nothing (or the backend cannot read it).
    virtual std::optional<FilmLayout> layoutInFile() const { return std::nullopt; }

    /// The texture the current frame is drawn into; lives as long as the player. Once a frame is in,
    /// its width to height is the film's display shape (sample aspect and rotation applied), which a
    /// screen keeps.
    virtual std::shared_ptr<engine::Texture> outputTexture() const = 0;

protected:
    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& other) : engine::Component(other) {}

    /// Joining an active object is becoming active too: a clone of a player set to play once enabled
    /// starts.
    void onAttached() override;
    /// Starts if playOnceEnabled().
    void onEnable() override;
    /// Stops where it is, keeping the position; a backend stops its own playback here.
    void onDisable() override = 0;
};

/// Makes video players of the backend in use. Main thread only.
class VideoPlayers {
public:
    virtual ~VideoPlayers() = default;
    /// Adds a player to `object`; it lives as long as the object.
    virtual VideoPlayer& addVideoPlayer(engine::Object& object) = 0;
};

} // namespace platform
