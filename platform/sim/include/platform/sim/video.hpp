#pragma once

#include "platform/video_player.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sim {

/// Text on show from `start` up to (not including) `end`, seconds of the film.
struct SimSubtitleCue {
    double start = 0.0;
    double end = 0.0;
    std::string text{};
};

/// A subtitle track inside a simulated file: its description and, for a text track, its cues in file
/// order (where they overlap, the later one shows).
struct SimSubtitleTrack {
    SubtitleTrackInfo info{};
    std::vector<SimSubtitleCue> cues{};
};

/// A simulated video file.
struct SimVideo {
    /// Frames per second.
    double frameRate = 30.0;
    std::uint64_t frameCount = 300;
    std::uint16_t audioTracks = 1;
    /// Title and language of the first tracks; tracks beyond the list have none.
    std::vector<AudioTrackInfo> audioTrackInfo{};
    /// The picture's size as shown (sample aspect and rotation applied), pixels; the output texture
    /// takes it when the video opens, so a theatre's screen can be tested on a film of any shape.
    int width = 1280;
    int height = 720;
    /// When set, the file is there but cannot be played: opening it fails with this reason.
    std::string failure{};
    std::vector<SimSubtitleTrack> subtitleTracks{};
    /// What the file's metadata says of its stereo layout and projection: the player's layoutInFile()
    /// once prepared.
    std::optional<FilmLayout> layout{};
};

/// The simulated storage: which paths are readable videos. Players and the thumbnail service look
/// here; a path not added cannot be opened. Tests add to it; main thread only.
class SimMediaLibrary {
public:
    void addVideo(std::string path, SimVideo video = {}) { m_videos[std::move(path)] = video; }
    void removeVideo(std::string_view path);
    /// Null when there is no such video.
    const SimVideo* find(std::string_view path) const;

private:
    std::map<std::string, SimVideo, std::less<>> m_videos;
};

/// A video player that plays a timeline: frames advance with the engine's frame time while playing.
/// Every call is recorded in calls() as one line ("play", "setFrame 120", "setDirectAudioMute 1 true",
/// "setSubtitleTrack 0", "setSubtitleTrack none").
/// Limitations: prepares at once (a real backend may take frames); draws no pixels, but bumps the
/// output texture's revision whenever the shown frame changes. Depends on the engine only.
class SimVideoPlayer : public VideoPlayer {
public:
    /// `library` must outlive the player.
    explicit SimVideoPlayer(const SimMediaLibrary& library);
    SimVideoPlayer(const SimVideoPlayer& other);

    void setSource(std::string path) override;
    const std::string& source() const override { return m_source; }
    void setPlayOnceEnabled(bool play) override;
    bool playOnceEnabled() const override { return m_playOnceEnabled; }
    void setLooping(bool looping) override;
    bool looping() const override { return m_looping; }

    void prepare() override;
    bool isPrepared() const override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    bool isPaused() const override;

    double time() const override;
    double length() const override;
    std::int64_t frame() const override;
    void setFrame(std::int64_t frame) override;
    std::uint64_t frameCount() const override;
    double frameRate() const override;

    std::uint16_t audioTrackCount() const override;
    AudioTrackInfo audioTrackInfo(std::uint16_t track) const override;
    void setDirectAudioMute(std::uint16_t track, bool mute) override;
    bool directAudioMute(std::uint16_t track) const override;
    void setDirectAudioVolume(std::uint16_t track, float volume) override;
    float directAudioVolume(std::uint16_t track) const override;

    std::uint16_t subtitleTrackCount() const override;
    SubtitleTrackInfo subtitleTrackInfo(std::uint16_t track) const override;
    void setSubtitleTrack(std::optional<std::uint16_t> track) override;
    std::optional<std::uint16_t> subtitleTrack() const override { return m_subtitleTrack; }
    std::string_view subtitleText() const override;
    std::optional<FilmLayout> layoutInFile() const override;

    std::shared_ptr<engine::Texture> outputTexture() const override { return m_texture; }

    /// Every call so far, oldest first.
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    /// Times a non-looping video ran to its end, or a looping one wrapped.
    int endsReached() const { return m_endsReached; }
    /// Set when the last prepare found no video at the source, or one that fails.
    bool openFailed() const { return m_openFailed; }
    std::string_view error() const override { return m_error; }

    void tick(float dt) override;

protected:
    void onDisable() override;

private:
    enum class State { Unprepared, Stopped, Playing, Paused };
    bool open();
    void record(std::string call) { m_calls.push_back(std::move(call)); }
    void showFrame();

    const SimMediaLibrary* m_library;
    std::string m_source;
    bool m_playOnceEnabled = false;
    bool m_looping = false;
    State m_state = State::Unprepared;
    SimVideo m_video{};
    // Position in frames; fractional so that short frame steps add up.
    double m_position = 0.0;
    std::int64_t m_shownFrame = -1;
    std::uint64_t m_playFrame = 0; // engine frame in which playback last began
    int m_endsReached = 0;
    bool m_openFailed = false;
    std::string m_error;
    struct Track {
        bool mute = false;
        float volume = 1.0f;
    };
    std::map<std::uint16_t, Track> m_tracks;
    std::optional<std::uint16_t> m_subtitleTrack;
    std::shared_ptr<engine::Texture> m_texture;
    std::vector<std::string> m_calls;
};

/// Makes SimVideoPlayers over one library.
class SimVideoPlayers : public VideoPlayers {
public:
    explicit SimVideoPlayers(const SimMediaLibrary& library) : m_library(library) {}
    VideoPlayer& addVideoPlayer(engine::Object& object) override;

private:
    const SimMediaLibrary& m_library;
};

} // namespace platform::sim
