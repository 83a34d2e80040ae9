#pragma once

#include "platform/gles/gl.hpp"
#include "platform/video_player.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::desktop {

/// How the desktop players set up libmpv.
struct MpvSettings {
    /// Resolves GL entry points for mpv's renderer (SDL_GL_GetProcAddress); required.
    gles::GlProcResolver resolveGl = nullptr;
    /// mpv's audio output ("ao"): empty for mpv's default. Either way a missing sound device falls back
    /// to no sound rather than to no audio track. Tests use "null", or "pcm" with ao-pcm-file below.
    std::string audioOutput{};
    /// Further mpv options as name and value, applied after ours so that they win:
    /// {"ao-pcm-file", "/tmp/out.wav"}, {"hwdec", "auto"}.
    std::vector<std::pair<std::string, std::string>> options{};
    /// Tallest frame drawn, in pixels; a taller film is drawn smaller, keeping its shape (0: the film's
    /// own size). A theatre screen covers a few hundred pixels of an eye, so drawing every pixel of a
    /// 1080p film only costs GL time, which a software renderer cannot spare at 60 frames a second.
    int maxFrameHeight = 540;
};

/// What mpv reports for its audio output: the mapping of the per-track settings, as mpv has taken it.
struct MpvAudioState {
    /// mpv's "aid": a track id ("1", "2"), "no" or "auto"; empty before mpv has said.
    std::string aid;
    bool mute = false;
    /// mpv's volume, 0 to 100.
    double volume = 100.0;
};

/// A video player on libmpv: mpv decodes (software by default) and plays in real time on its own
/// threads; this component draws mpv's current frame into an RGBA8 texture through mpv's OpenGL render
/// API, and offers the player interface over mpv's properties and commands.
///
/// Threading: every call, construction and destruction included, on the thread whose GL context is
/// current (the app's main thread): prepare and play create mpv's renderer in that context, tick draws,
/// the destructor frees GL objects. One mpv instance per player, made at the first prepare or play.
/// No call waits for mpv: commands and property reads are asynchronous, and their results arrive with
/// mpv's events, which every call and query takes in before it answers.
///
/// Mapping:
/// - prepare loads the file paused; isPrepared turns true once mpv has opened it and shown its first
///   picture (length, frame rate, frame count and tracks are known then). play before that plays as
///   soon as it is ready. Playback runs on the wall clock, not on the engine's steps.
/// - time is mpv's time-pos (webm with Opus reads a few milliseconds late); frame is time * frame rate,
///   rounded. setFrame is an exact seek to frame / rate; until mpv has landed, time and frame read the
///   target. stop is a seek to 0 and a pause. looping is mpv's loop-file.
/// - frame rate: the container's, else mpv's estimate; frame count: mpv's estimate, else length * rate.
/// - Audio: mpv plays one track at a time. It plays the track most recently unmuted with
///   setDirectAudioMute(track, false), track 0 until there is one; while that track is muted mpv is
///   muted. Its volume v (0 to 1) becomes mpv's volume 100 * cbrt(v): mpv cubes its volume, so the
///   amplitude is v. Settings for tracks the video does not have are kept and ignored.
/// - Errors: a source that cannot be opened, has no video track, or has no picture that decodes fails:
///   error() holds a sentence for the viewer, the engine log an error line with the path, and the
///   player stays unprepared until setSource.
/// - The texture is a black 1x1 picture until the first frame; then it is mpv's frame at the video's
///   display size (gpuTexture set, rows from the bottom), its revision bumped on every frame drawn.
///   An active player draws in its tick; an inactive one when its MpvVideoPlayers draws the inactive
///   ones, so a player prepared before it shows already holds its first picture (paused, silent).
///
/// mpv needs the C numeric locale: the process must keep LC_NUMERIC at "C" (never
/// setlocale(LC_ALL, "") without setting LC_NUMERIC back); otherwise the player fails with that reason.
/// mpv's GL rendering leaves the framebuffer binding, viewport and the common bindings and switches as
/// it found them. Limitations: one audio track at a time; no subtitles of mpv's own (sid=no); frames
/// rounded from time.
class MpvVideoPlayer : public VideoPlayer {
public:
    explicit MpvVideoPlayer(MpvSettings settings);
    /// A clone keeps the source and settings; it starts unprepared, with its own mpv and texture.
    MpvVideoPlayer(const MpvVideoPlayer& other);
    ~MpvVideoPlayer() override;

    void setSource(std::string path) override;
    const std::string& source() const override { return m_source; }
    void setPlayOnceEnabled(bool play) override;
    bool playOnceEnabled() const override { return m_playOnceEnabled; }
    void setLooping(bool looping) override;
    bool looping() const override { return m_looping; }

    void prepare() override;
    bool isPrepared() const override;
    std::string_view error() const override;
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
    /// mpv's "title" and "lang" of the track.
    AudioTrackInfo audioTrackInfo(std::uint16_t track) const override;
    void setDirectAudioMute(std::uint16_t track, bool mute) override;
    bool directAudioMute(std::uint16_t track) const override;
    void setDirectAudioVolume(std::uint16_t track, float volume) override;
    float directAudioVolume(std::uint16_t track) const override;

    /// Text tracks are those whose codec mpv gives words for (SubRip, ASS, WebVTT and the like); the
    /// text is mpv's "sub-text" of the chosen track, which mpv itself never draws.
    std::uint16_t subtitleTrackCount() const override;
    SubtitleTrackInfo subtitleTrackInfo(std::uint16_t track) const override;
    void setSubtitleTrack(std::optional<std::uint16_t> track) override;
    std::optional<std::uint16_t> subtitleTrack() const override;
    std::string_view subtitleText() const override;
    /// Read with libavformat from the file's header on a thread of its own, started with the load;
    /// none until both the load and the reading are done.
    std::optional<FilmLayout> layoutInFile() const override;

    std::shared_ptr<engine::Texture> outputTexture() const override { return m_texture; }

    /// mpv's own view of the audio output, as its property updates last said (for tests and logs).
    MpvAudioState audioState() const;
    /// True while a seek has not landed yet.
    bool seeking() const;
    /// Frames drawn into the texture so far.
    std::uint64_t framesDrawn() const;
    /// Wall-clock milliseconds the last frame took to draw (mpv's rendering, GL commands issued).
    double lastDrawMilliseconds() const;
    /// Wall-clock milliseconds from the last load to its first frame drawn; empty until drawn.
    std::optional<double> loadToFirstFrameMilliseconds() const;

    void tick(float dt) override;

protected:
    void onDisable() override;

private:
    friend class MpvVideoPlayers;
    using Roster = std::vector<MpvVideoPlayer*>;
    struct Impl;
    // What the engine does not tick: takes in mpv's news and draws what mpv has ready.
    void drawInactive();
    // Takes in mpv's pending events: queries are const but answer with mpv's latest word.
    Impl& synced() const;

    MpvSettings m_settings;
    std::string m_source;
    bool m_playOnceEnabled = false;
    bool m_looping = false;
    std::shared_ptr<engine::Texture> m_texture;
    std::unique_ptr<Impl> m_impl;
    // The players of the factory that made this one (or its original); gone with the factory.
    std::weak_ptr<Roster> m_roster;
};

/// Makes MpvVideoPlayers with one set of settings, and keeps track of them (and of their clones) to
/// draw the inactive ones. Main thread only (the GL thread); may go before its players.
class MpvVideoPlayers : public VideoPlayers {
public:
    explicit MpvVideoPlayers(MpvSettings settings)
        : m_settings(std::move(settings)), m_players(std::make_shared<MpvVideoPlayer::Roster>()) {}
    VideoPlayer& addVideoPlayer(engine::Object& object) override;

    /// Once a frame, after the engine's step: each player the engine did not tick (inactive or
    /// disabled) takes in mpv's news and lets mpv draw the picture it has ready, which is the loaded
    /// file's first one, since an inactive player stays paused. mpv's first picture compiles its shaders,
    /// about a tenth of a second on a software GL: a theatre prepares its film while the viewer picks
    /// a seat, so that cost comes then, not in the frame where the film appears.
    void drawInactive();

private:
    MpvSettings m_settings;
    std::shared_ptr<MpvVideoPlayer::Roster> m_players;
};

} // namespace platform::desktop
