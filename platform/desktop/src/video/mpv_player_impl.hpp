#pragma once

// The state behind an MpvVideoPlayer, shared by the files that make it up: mpv_session.cpp speaks to
// mpv (options, loads, seeks, events), mpv_drawing.cpp draws its frames, mpv_video.cpp maps the
// player interface onto both.

#include "platform/desktop/mpv_video.hpp"

#include "video/audio_selection.hpp"
#include "video/layout_probe.hpp"
#include "video/mpv_tracks.hpp"

#include "engine/log.hpp"
#include "platform/gles/frame_target.hpp"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::desktop {

// What the loaded file is, as mpv's properties last said.
struct MpvFileInfo {
    double duration = 0.0;
    double timePos = 0.0;
    double containerFps = 0.0;
    double vfFps = 0.0;
    std::int64_t frameCount = 0;
    int width = 0;
    int height = 0;
    bool eof = false;
    video::TrackList tracks;
};

/// A player's mpv session: the handle and renderer, what the app asked for (intent, seeks, audio
/// settings) and what mpv has said. The GL thread only; owned by its player.
struct MpvVideoPlayer::Impl {
    enum class Phase { Idle, Loading, Ready, Failed };
    enum class Intent { Stopped, Playing, Paused };
    struct SeekTarget {
        double time;
        std::int64_t frame;
    };

    explicit Impl(MpvVideoPlayer& player) : owner(player) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    MpvVideoPlayer& owner;
    std::map<std::uint16_t, video::TrackSetting> tracks;
    std::uint64_t unmuteCount = 0;

    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::unique_ptr<gles::FrameTarget> target;

    Phase phase = Phase::Idle;
    Intent intent = Intent::Stopped;
    std::string error;
    // A seek asked for before the video was ready; made once it is.
    std::optional<std::int64_t> pendingFrame;

    // mpv names each load by a playlist entry, known from loadfile's reply; events of older loads,
    // which can still be queued, are ignored.
    int loadsInFlight = 0;
    std::int64_t entry = -1;
    bool entryStarted = false;
    bool fileLoaded = false;
    bool restarted = false;
    int readsInFlight = 0;
    MpvFileInfo info;
    // The file's own word on its layout, read beside mpv's load; none until a load starts.
    std::unique_ptr<video::LayoutProbe> layoutProbe;

    // Time and frame read the target until mpv has restarted after the last seek sent and a position
    // read after that restart has come back.
    std::optional<SeekTarget> seekTarget;
    int seeksInFlight = 0;
    bool awaitingRestart = false;

    std::optional<video::AudioOutput> sentAudio;
    // The subtitle track the app chose (index among the file's subtitle tracks), mpv's id of the one
    // asked of mpv (0 for none) and the text mpv last gave for it.
    std::optional<std::uint16_t> subtitleTrack;
    std::optional<std::int64_t> sentSid;
    std::string subText;
    // Track switches mpv has not answered yet, and the frame to seek to once it has.
    int sidsInFlight = 0;
    std::optional<std::int64_t> seekAfterSid;
    std::optional<bool> mpvPaused;
    MpvAudioState audioState;

    bool clearPending = false;
    bool redrawPending = false;
    std::uint64_t framesDrawn = 0;
    double lastDrawMs = 0.0;
    std::optional<double> loadToFirstFrameMs;
    std::chrono::steady_clock::time_point loadStartedAt{};

    bool ready() const { return phase == Phase::Ready; }
    bool seeking() const { return seekTarget.has_value(); }
    double frameRate() const {
        if (!ready())
            return 0.0;
        return info.containerFps > 0.0 ? info.containerFps : std::max(info.vfFps, 0.0);
    }
    std::uint64_t frameCount() const {
        if (!ready())
            return 0;
        if (info.frameCount > 0)
            return static_cast<std::uint64_t>(info.frameCount);
        return static_cast<std::uint64_t>(std::max<long long>(std::llround(info.duration * frameRate()), 0));
    }

    void pump();
    void handle(const mpv_event& event);
    void handleProperty(std::uint64_t id, const mpv_event_property& property);
    void onLoadReply(const mpv_event& event);
    void onRestart();
    bool ensureMpv();
    void startLoad();
    void unload();
    void maybeReady();
    void fail(std::string_view reason);
    void seekTo(std::int64_t frame);
    void applyAudio();
    void applySubtitle();
    void applyPause();
    void applyLooping();
    void read(std::uint64_t offset, std::uint64_t id);
    void setFlag(const char* name, bool value);
    void command(std::uint64_t id, std::initializer_list<const char*> args);
    void log(engine::LogLevel level, std::string_view text) const;
    void draw();
    void publishTexture();
};

} // namespace platform::desktop
