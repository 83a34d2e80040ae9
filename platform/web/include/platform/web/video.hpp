#pragma once

#include "platform/video_player.hpp"
#include "platform/web/video_frames.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace platform::web {

struct WebVideoSettings {
    /// Tallest picture uploaded, in pixels (0: the film's own size); see MediaOptions.
    int maxFrameHeight = 540;
    /// Receives an error line for each source that fails; may be null, else outlives the players.
    engine::Log* log = nullptr;
};

/// A video player on a hidden <video> element playing a blob URL of the picked File its source names
/// (the pickers keep the files by the paths they hand out). The browser decodes and times playback;
/// this component polls the element once a frame and copies its picture into a texture of the current
/// WebGL context only when the element has presented a frame not copied yet.
///
/// Mapping:
/// - prepare sets the element's source; isPrepared turns true on the frame after the element has its
///   first picture (length and tracks known). play before that plays as soon as it can.
/// - time is currentTime; frame is time * frame rate, rounded. The browser tells no frame rate: it is
///   measured from the media times of frames presented one after another, and reads kAssumedFrameRate
///   until a few frames have played. setFrame seeks to frame / rate; until the element has landed,
///   time and frame read the target. stop is a seek to 0 and a pause; looping is the element's loop.
/// - Audio: where the element lists its audio tracks (audioTracks) the most recently unmuted track
///   plays alone, track 0 until there is one; elsewhere the list offers the one track the browser
///   plays, and its info says so. The playing track's mute and volume are the element's.
/// - Errors: a path no pick gave, a file the browser cannot decode, or one without a picture fails:
///   error() holds a sentence for the viewer, the log an error line with the path, and the player stays
///   unprepared until setSource.
/// - The texture is a black 1x1 picture until the first frame; then the element's picture (gpuTexture
///   set, rows from the bottom), its revision bumped on every upload. An active player uploads in its
///   tick, an inactive one when its WebVideoPlayers draws the inactive ones (its first picture).
/// Main thread only, with the app's WebGL context current.
class WebVideoPlayer : public VideoPlayer {
public:
    /// Until the first frames have been measured.
    static constexpr double kAssumedFrameRate = 30.0;

    explicit WebVideoPlayer(WebVideoSettings settings);
    /// A clone keeps the source and settings; it starts unprepared, with its own element and texture.
    WebVideoPlayer(const WebVideoPlayer& other);
    ~WebVideoPlayer() override;

    void setSource(std::string path) override;
    const std::string& source() const override { return m_source; }
    void setPlayOnceEnabled(bool play) override { m_playOnceEnabled = play; }
    bool playOnceEnabled() const override { return m_playOnceEnabled; }
    void setLooping(bool looping) override;
    bool looping() const override { return m_looping; }

    void prepare() override;
    bool isPrepared() const override { return m_phase == Phase::Ready; }
    std::string_view error() const override { return m_error; }
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return m_intent == Intent::Playing; }
    bool isPaused() const override { return m_intent == Intent::Paused; }

    double time() const override;
    double length() const override;
    std::int64_t frame() const override;
    void setFrame(std::int64_t frame) override;
    std::uint64_t frameCount() const override;
    double frameRate() const override;

    std::uint16_t audioTrackCount() const override;
    /// The element's label and language of the track; for the one track of an element that lists
    /// none, a title saying it is the browser's.
    AudioTrackInfo audioTrackInfo(std::uint16_t track) const override;
    void setDirectAudioMute(std::uint16_t track, bool mute) override;
    bool directAudioMute(std::uint16_t track) const override;
    void setDirectAudioVolume(std::uint16_t track, float volume) override;
    float directAudioVolume(std::uint16_t track) const override;

    std::shared_ptr<engine::Texture> outputTexture() const override { return m_texture; }

    /// Frames drawn while there was a picture, and uploads made of them.
    FrameUploads::Stats uploadStats() const { return m_uploads.stats(); }
    /// Milliseconds from the last seek to the element's first frame after it; empty before one.
    std::optional<double> seekToFrameMilliseconds() const;
    /// Milliseconds from the last load to its first picture uploaded; empty until then.
    std::optional<double> loadToFirstFrameMilliseconds() const { return m_loadToFirstFrameMs; }
    /// True when the browser refused to start playback without a user gesture.
    bool playRefused() const { return m_state.playRefused; }

    void tick(float dt) override;

protected:
    void onDisable() override;

private:
    friend class WebVideoPlayers;
    using Roster = std::vector<WebVideoPlayer*>;
    enum class Phase { Idle, Loading, Ready, Failed };
    enum class Intent { Stopped, Playing, Paused };
    struct SeekTarget {
        double time;
        std::int64_t frame;
    };
    struct TrackSetting {
        bool mute = false;
        float volume = 1.0f;
        std::uint64_t unmutedAt = 0;
    };
    // What the element said at the last poll.
    struct ElementState {
        int state = 0;
        double duration = 0.0;
        double currentTime = 0.0;
        int width = 0;
        int height = 0;
        std::uint64_t presented = 0;
        double frameInterval = 0.0;
        bool ended = false;
        bool seeking = false;
        int audioTracks = -1;
        int errorCode = 0;
        bool paused = true;
        double seekMs = -1.0;
        bool playRefused = false;
    };

    void poll();
    void startLoad();
    void unload();
    void fail(std::string_view reason);
    void seekTo(std::int64_t frame);
    void applyIntent();
    void applyAudio();
    void draw();
    void drawInactive();
    void contextRestored();
    int element();

    WebVideoSettings m_settings;
    std::string m_source;
    bool m_playOnceEnabled = false;
    bool m_looping = false;
    std::shared_ptr<engine::Texture> m_texture;
    int m_element = 0;
    std::uint32_t m_glTexture = 0;
    Phase m_phase = Phase::Idle;
    Intent m_intent = Intent::Stopped;
    std::string m_error;
    ElementState m_state;
    std::optional<std::int64_t> m_pendingFrame;
    std::optional<SeekTarget> m_seekTarget;
    std::map<std::uint16_t, TrackSetting> m_tracks;
    std::uint64_t m_unmuteCount = 0;
    FrameUploads m_uploads;
    double m_loadStartedAt = 0.0;
    std::optional<double> m_loadToFirstFrameMs;
    std::weak_ptr<Roster> m_roster;
};

/// Makes WebVideoPlayers with one set of settings, and keeps track of them (and their clones) to draw
/// the inactive ones. Main thread only; may go before its players.
class WebVideoPlayers : public VideoPlayers {
public:
    explicit WebVideoPlayers(WebVideoSettings settings)
        : m_settings(settings), m_players(std::make_shared<WebVideoPlayer::Roster>()) {}
    VideoPlayer& addVideoPlayer(engine::Object& object) override;

    /// Once a frame, after the engine's step: each player the engine did not tick polls its element
    /// and uploads the picture it has ready (the first one, since an inactive player stays paused).
    void drawInactive();
    /// After the page's WebGL context came back from a loss: every player's texture is made anew and
    /// its picture uploaded again at its next draw, even one paused.
    void contextRestored();
    /// The players alive now, for benchmarks and tests.
    const std::vector<WebVideoPlayer*>& players() const { return *m_players; }

private:
    WebVideoSettings m_settings;
    std::shared_ptr<WebVideoPlayer::Roster> m_players;
};

} // namespace platform::web
