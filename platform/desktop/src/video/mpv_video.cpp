// Video player on libmpv. mpv opens, decodes and times playback on its own threads; this side sends
// it asynchronous commands, takes in its events on the GL thread and draws its current frame into a
// texture through the OpenGL render API. Limitations: one audio track plays at a time; frames are
// derived from time. Depends on libmpv (client.h, render_gl.h), gl.hpp's entry points and the engine's
// log.
#include "platform/desktop/mpv_video.hpp"

#include "video/audio_selection.hpp"
#include "video/frame_target.hpp"
#include "video/mpv_tracks.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <system_error>
#include <vector>

namespace platform::desktop {

namespace {

using Clock = std::chrono::steady_clock;
using video::AudioOutput;
using video::FrameTarget;
using video::GlStateGuard;
using video::TrackSetting;

// What an mpv event answers, carried in its reply_userdata. Observed properties use their own id;
// the same property read once a load has restarted, or once a seek has landed, adds an offset.
enum Reply : std::uint64_t {
    kDuration = 1,
    kTimePos,
    kContainerFps,
    kVfFps,
    kFrameCount,
    kWidth,
    kHeight,
    kEofReached,
    kTrackList,
    kPause,
    kAid,
    kMute,
    kVolume,
    kLoadCommand = 100,
    kSeekCommand,
    kOtherRequest,
    kLoadRead = 200,
    kSeekRead = 300,
};

struct Property {
    std::uint64_t id;
    const char* name;
    mpv_format format;
};

constexpr Property kObserved[] = {
    {kDuration, "duration", MPV_FORMAT_DOUBLE},
    {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {kContainerFps, "container-fps", MPV_FORMAT_DOUBLE},
    {kVfFps, "estimated-vf-fps", MPV_FORMAT_DOUBLE},
    {kFrameCount, "estimated-frame-count", MPV_FORMAT_INT64},
    {kWidth, "dwidth", MPV_FORMAT_INT64},
    {kHeight, "dheight", MPV_FORMAT_INT64},
    {kEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kTrackList, "track-list", MPV_FORMAT_NODE},
    {kPause, "pause", MPV_FORMAT_FLAG},
    {kAid, "aid", MPV_FORMAT_STRING},
    {kMute, "mute", MPV_FORMAT_FLAG},
    {kVolume, "volume", MPV_FORMAT_DOUBLE},
};

// Read again once a load has shown its first picture: a property that has the same value in the new
// file as in the old one raises no change, so observation alone can miss it.
constexpr std::uint64_t kReadOnLoad[] = {kDuration, kTimePos, kContainerFps, kVfFps,    kFrameCount,
                                         kWidth,    kHeight,  kEofReached,   kTrackList};

const Property* findProperty(std::uint64_t id) {
    for (const Property& p : kObserved)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Ours first, then the settings' own. Whatever a file refers to (playlists, ordered chapters, subtitle
// and cover files beside it) is not followed: a path opens that file and nothing else.
constexpr std::pair<const char*, const char*> kOptions[] = {
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"gpu-hwdec-interop", "no"},
    {"keep-open", "yes"},
    {"idle", "yes"},
    {"config", "no"},
    {"resume-playback", "no"},
    {"terminal", "no"},
    {"osc", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osd-level", "0"},
    {"video-timing-offset", "0"},
    {"audio-fallback-to-null", "yes"},
    {"audio-display", "no"},
    {"sid", "no"},
    {"sub-auto", "no"},
    {"cover-art-auto", "no"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
};

constexpr int kMaxEventsPerPump = 1000;

std::string reasonFor(int error) {
    switch (error) {
    case MPV_ERROR_LOADING_FAILED:
        return "the file cannot be opened";
    case MPV_ERROR_UNKNOWN_FORMAT:
        return "its format is not one that can be read";
    case MPV_ERROR_NOTHING_TO_PLAY:
        return "it holds nothing that can be played";
    case MPV_ERROR_VO_INIT_FAILED:
        return "the video output cannot start";
    case MPV_ERROR_AO_INIT_FAILED:
        return "the sound output cannot start";
    default:
        return mpv_error_string(error);
    }
}

void* resolveGl(void* context, const char* name) {
    return (*static_cast<const GlProcResolver*>(context))(name);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

// What the loaded file is, as mpv's properties last said.
struct FileInfo {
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
    std::map<std::uint16_t, TrackSetting> tracks;
    std::uint64_t unmuteCount = 0;

    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::unique_ptr<FrameTarget> target;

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
    FileInfo info;

    // Time and frame read the target until mpv has restarted after the last seek sent and a position
    // read after that restart has come back.
    std::optional<SeekTarget> seekTarget;
    int seeksInFlight = 0;
    bool awaitingRestart = false;

    std::optional<AudioOutput> sentAudio;
    std::optional<bool> mpvPaused;
    MpvAudioState audioState;

    bool clearPending = false;
    bool redrawPending = false;
    std::uint64_t framesDrawn = 0;
    double lastDrawMs = 0.0;
    std::optional<double> loadToFirstFrameMs;
    Clock::time_point loadStartedAt{};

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
    void applyPause();
    void applyLooping();
    void read(std::uint64_t offset, std::uint64_t id);
    void setFlag(const char* name, bool value);
    void command(std::uint64_t id, std::initializer_list<const char*> args);
    void log(engine::LogLevel level, std::string_view text) const;
    void draw();
    void publishTexture();
};

MpvVideoPlayer::Impl::~Impl() {
    if (render != nullptr) {
        GlStateGuard guard;
        mpv_render_context_free(render);
    }
    if (mpv != nullptr)
        mpv_terminate_destroy(mpv);
}

void MpvVideoPlayer::Impl::log(engine::LogLevel level, std::string_view text) const {
    if (owner.ownerOrNull() != nullptr)
        owner.engine().log().write(level, text);
}

bool MpvVideoPlayer::Impl::ensureMpv() {
    if (mpv != nullptr)
        return true;
    if (owner.m_settings.resolveGl == nullptr) {
        fail("there is no GL to draw the video with");
        return false;
    }
    mpv = mpv_create();
    if (mpv == nullptr) {
        // mpv refuses any numeric locale but C, and says so only on the terminal.
        const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        fail(fmt::format("the video decoder cannot start (the numeric locale is \"{}\"; it must be \"C\")",
                         numeric != nullptr ? numeric : "?"));
        return false;
    }
    auto setOption = [&](const std::string& name, const std::string& value) {
        const int result = mpv_set_option_string(mpv, name.c_str(), value.c_str());
        if (result < 0)
            log(engine::LogLevel::Error,
                fmt::format("video: mpv option {}={} refused: {}", name, value, mpv_error_string(result)));
    };
    for (const auto& [name, value] : kOptions)
        setOption(name, value);
    if (!owner.m_settings.audioOutput.empty())
        setOption("ao", owner.m_settings.audioOutput);
    for (const auto& [name, value] : owner.m_settings.options)
        setOption(name, value);

    int result = mpv_initialize(mpv);
    if (result >= 0) {
        mpv_request_log_messages(mpv, "warn");
        for (const Property& p : kObserved)
            mpv_observe_property(mpv, p.id, p.name, p.format);
        // The renderer must exist before a file creates the video output.
        mpv_opengl_init_params gl{&resolveGl, &owner.m_settings.resolveGl};
        int advancedControl = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        GlStateGuard guard;
        result = mpv_render_context_create(&render, mpv, params);
    }
    if (result < 0) {
        render = nullptr;
        mpv_terminate_destroy(mpv);
        mpv = nullptr;
        fail(fmt::format("the video decoder cannot start ({})", mpv_error_string(result)));
        return false;
    }
    target = std::make_unique<FrameTarget>();
    return true;
}

void MpvVideoPlayer::Impl::startLoad() {
    if (owner.m_source.empty()) {
        fail("no video was chosen");
        return;
    }
    if (!ensureMpv())
        return;
    // An absolute path is never taken for a URL, a protocol or standard input.
    std::error_code ignored;
    std::filesystem::path path = std::filesystem::absolute(owner.m_source, ignored);
    if (path.empty())
        path = std::filesystem::current_path(ignored) / owner.m_source;
    const std::string file = path.string();

    phase = Phase::Loading;
    entry = -1;
    entryStarted = false;
    fileLoaded = false;
    restarted = false;
    readsInFlight = 0;
    info = {};
    sentAudio.reset();
    setFlag("pause", true);
    applyLooping();
    command(kLoadCommand, {"loadfile", file.c_str(), "replace"});
    ++loadsInFlight;
    loadStartedAt = Clock::now();
    loadToFirstFrameMs.reset();
}

void MpvVideoPlayer::Impl::unload() {
    if ((phase == Phase::Loading || phase == Phase::Ready) && mpv != nullptr)
        command(kOtherRequest, {"stop"});
    phase = Phase::Idle;
    intent = Intent::Stopped;
    error.clear();
    pendingFrame.reset();
    seekTarget.reset();
    awaitingRestart = false;
    entryStarted = false;
    info = {};
    clearPending = true;
}

void MpvVideoPlayer::Impl::fail(std::string_view reason) {
    if (owner.m_source.empty()) {
        error = "No video was chosen";
        log(engine::LogLevel::Error, "video: no video was chosen");
    } else {
        const std::string name = std::filesystem::path(owner.m_source).filename().string();
        error = fmt::format("Cannot play \"{}\": {}", name, reason);
        log(engine::LogLevel::Error, fmt::format("video: cannot play {}: {}", owner.m_source, reason));
    }
    if ((phase == Phase::Loading || phase == Phase::Ready) && mpv != nullptr)
        command(kOtherRequest, {"stop"});
    phase = Phase::Failed;
    intent = Intent::Stopped;
    seekTarget.reset();
    awaitingRestart = false;
    entryStarted = false;
    clearPending = true;
}

void MpvVideoPlayer::Impl::maybeReady() {
    if (phase != Phase::Loading || !restarted || readsInFlight > 0)
        return;
    // mpv restarts playback once the video shows its first picture, or once it has given up on it.
    if (!info.tracks.hasVideo) {
        fail("it has no video track");
        return;
    }
    if (info.width <= 0 || info.height <= 0) {
        fail("none of its pictures can be decoded");
        return;
    }
    phase = Phase::Ready;
    if (pendingFrame && *pendingFrame > 0)
        seekTo(std::min<std::int64_t>(*pendingFrame, static_cast<std::int64_t>(frameCount()) - 1));
    pendingFrame.reset();
    applyAudio();
    applyPause();
}

void MpvVideoPlayer::Impl::seekTo(std::int64_t frame) {
    const double rate = frameRate();
    if (rate <= 0.0 || mpv == nullptr)
        return;
    frame = std::max<std::int64_t>(frame, 0);
    const double time = static_cast<double>(frame) / rate;
    // fmt never reads the locale for this format.
    const std::string at = fmt::format("{:.6f}", time);
    command(kSeekCommand, {"seek", at.c_str(), "absolute+exact"});
    ++seeksInFlight;
    awaitingRestart = true;
    seekTarget = SeekTarget{time, frame};
}

void MpvVideoPlayer::Impl::applyAudio() {
    if (!ready() || mpv == nullptr)
        return;
    const AudioOutput wanted = video::chooseAudioOutput(tracks, info.tracks.audioIds);
    if (sentAudio == wanted)
        return;
    if (wanted.aid > 0 && (!sentAudio || sentAudio->aid != wanted.aid)) {
        std::int64_t aid = wanted.aid;
        mpv_set_property_async(mpv, kOtherRequest, "aid", MPV_FORMAT_INT64, &aid);
    }
    if (!sentAudio || sentAudio->mute != wanted.mute)
        setFlag("mute", wanted.mute);
    if (!sentAudio || sentAudio->volume != wanted.volume) {
        double volume = wanted.volume;
        mpv_set_property_async(mpv, kOtherRequest, "volume", MPV_FORMAT_DOUBLE, &volume);
    }
    sentAudio = wanted;
}

void MpvVideoPlayer::Impl::applyPause() {
    if (mpv == nullptr)
        return;
    const bool paused = !(ready() && intent == Intent::Playing);
    if (mpvPaused != paused)
        setFlag("pause", paused);
}

void MpvVideoPlayer::Impl::applyLooping() {
    if (mpv == nullptr)
        return;
    const char* value = owner.m_looping ? "inf" : "no";
    mpv_set_property_async(mpv, kOtherRequest, "loop-file", MPV_FORMAT_STRING, &value);
}

void MpvVideoPlayer::Impl::read(std::uint64_t offset, std::uint64_t id) {
    const Property* p = findProperty(id);
    mpv_get_property_async(mpv, offset + id, p->name, p->format);
}

void MpvVideoPlayer::Impl::setFlag(const char* name, bool value) {
    int flag = value ? 1 : 0;
    mpv_set_property_async(mpv, kOtherRequest, name, MPV_FORMAT_FLAG, &flag);
    if (std::string_view(name) == "pause")
        mpvPaused = value;
}

void MpvVideoPlayer::Impl::command(std::uint64_t id, std::initializer_list<const char*> args) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    mpv_command_async(mpv, id, argv.data());
}

void MpvVideoPlayer::Impl::pump() {
    for (int i = 0; i < kMaxEventsPerPump && mpv != nullptr; ++i) {
        const mpv_event* event = mpv_wait_event(mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

void MpvVideoPlayer::Impl::handle(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const std::uint64_t id = event.reply_userdata;
        mpv_event_property property = *static_cast<const mpv_event_property*>(event.data);
        if (event.error < 0)
            property.format = MPV_FORMAT_NONE;
        if (id >= kSeekRead) {
            handleProperty(id - kSeekRead, property);
            // The eof read goes last; with no seek sent since, the position is mpv's own again.
            if (id - kSeekRead == kEofReached && !awaitingRestart)
                seekTarget.reset();
        } else if (id >= kLoadRead) {
            handleProperty(id - kLoadRead, property);
            if (phase == Phase::Loading && --readsInFlight == 0)
                maybeReady();
        }
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata == kLoadCommand) {
            onLoadReply(event);
        } else if (event.reply_userdata == kSeekCommand) {
            --seeksInFlight;
            // A seek mpv refused never restarts playback.
            if (event.error < 0 && seeksInFlight == 0 && awaitingRestart) {
                awaitingRestart = false;
                seekTarget.reset();
            }
        }
        break;
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        if (phase == Phase::Loading && loadsInFlight == 0 && start->playlist_entry_id == entry) {
            entryStarted = true;
            info = {};
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (phase == Phase::Loading && entryStarted)
            fileLoaded = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (entryStarted)
            onRestart();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (loadsInFlight > 0 || end->playlist_entry_id != entry ||
            (phase != Phase::Loading && phase != Phase::Ready))
            break;
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            entryStarted = false;
            fail(reasonFor(end->error));
        } else if (end->reason == MPV_END_FILE_REASON_EOF) {
            intent = Intent::Stopped;
        }
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event.data);
        std::string_view text = message->text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        if (!text.empty())
            log(engine::LogLevel::Information, fmt::format("mpv {}: {}", message->prefix, text));
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        if (phase == Phase::Loading || phase == Phase::Ready)
            fail("the video decoder stopped");
        break;
    default:
        break;
    }
}

void MpvVideoPlayer::Impl::onLoadReply(const mpv_event& event) {
    --loadsInFlight;
    if (loadsInFlight > 0 || phase != Phase::Loading)
        return;
    if (event.error < 0) {
        fail(reasonFor(event.error));
        return;
    }
    const auto* reply = static_cast<const mpv_event_command*>(event.data);
    const mpv_node& result = reply->result;
    if (result.format == MPV_FORMAT_NODE_MAP && result.u.list != nullptr)
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = result.u.list->values[i].u.int64;
}

void MpvVideoPlayer::Impl::onRestart() {
    if (phase == Phase::Loading && fileLoaded && !restarted) {
        restarted = true;
        // The first picture may have come before this event; draw it again so that it is the file's.
        redrawPending = true;
        readsInFlight = static_cast<int>(std::size(kReadOnLoad));
        for (std::uint64_t id : kReadOnLoad)
            read(kLoadRead, id);
    } else if (phase == Phase::Ready && awaitingRestart && seeksInFlight == 0) {
        awaitingRestart = false;
        read(kSeekRead, kTimePos);
        read(kSeekRead, kEofReached);
    }
}

void MpvVideoPlayer::Impl::handleProperty(std::uint64_t id, const mpv_event_property& property) {
    const bool none = property.format == MPV_FORMAT_NONE || property.data == nullptr;
    auto real = [&] { return none ? 0.0 : *static_cast<const double*>(property.data); };
    auto integer = [&] { return none ? std::int64_t{0} : *static_cast<const std::int64_t*>(property.data); };
    auto flag = [&] { return !none && *static_cast<const int*>(property.data) != 0; };
    auto dimension = [&] {
        return static_cast<int>(std::clamp<std::int64_t>(integer(), 0, std::numeric_limits<int>::max()));
    };
    switch (id) {
    case kPause:
        if (!none)
            mpvPaused = flag();
        return;
    case kAid:
        audioState.aid = none ? std::string() : std::string(*static_cast<const char* const*>(property.data));
        return;
    case kMute:
        audioState.mute = flag();
        return;
    case kVolume:
        audioState.volume = real();
        return;
    default:
        break;
    }
    // The rest belongs to the file being loaded; values of a file left behind are not taken.
    if (!entryStarted)
        return;
    switch (id) {
    case kDuration:
        info.duration = real();
        break;
    case kTimePos:
        info.timePos = real();
        break;
    case kContainerFps:
        info.containerFps = real();
        break;
    case kVfFps:
        info.vfFps = real();
        break;
    case kFrameCount:
        info.frameCount = integer();
        break;
    case kWidth:
        info.width = dimension();
        break;
    case kHeight:
        info.height = dimension();
        break;
    case kEofReached:
        info.eof = flag();
        break;
    case kTrackList:
        info.tracks =
            none ? video::TrackList{} : video::readTrackList(*static_cast<const mpv_node*>(property.data));
        break;
    default:
        break;
    }
}

void MpvVideoPlayer::Impl::publishTexture() {
    engine::Texture& texture = *owner.m_texture;
    texture.gpuTexture = target->texture();
    texture.width = target->width();
    texture.height = target->height();
    texture.rgba.clear();
    ++texture.revision;
}

void MpvVideoPlayer::Impl::draw() {
    if (render == nullptr)
        return;
    const bool newFrame = (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) != 0;
    const bool showing = (phase == Phase::Loading && entryStarted) || phase == Phase::Ready;
    if (clearPending && target->width() > 0) {
        target->clear();
        publishTexture();
    }
    clearPending = false;
    if (showing && info.width > 0 && info.height > 0 &&
        (info.width != target->width() || info.height != target->height())) {
        if (target->resize(info.width, info.height)) {
            publishTexture();
            redrawPending = true;
        } else {
            log(engine::LogLevel::Error,
                fmt::format("video: no {}x{} frame buffer for {}", info.width, info.height, owner.m_source));
        }
    }
    if (!newFrame && !redrawPending)
        return;
    GlStateGuard guard;
    if (!showing || target->width() == 0) {
        // mpv's video output waits for each frame to be taken; one with nowhere to go is let through.
        int skip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render, params);
        return;
    }
    mpv_opengl_fbo fbo{static_cast<int>(target->framebuffer()), target->width(), target->height(), GL_RGBA8};
    // mpv draws the picture's top row at the framebuffer's y = 0 unless flipped; engine textures keep
    // their rows from the bottom, as GL does.
    int flipY = 1;
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const Clock::time_point start = Clock::now();
    mpv_render_context_render(render, params);
    lastDrawMs = millisecondsSince(start);
    redrawPending = false;
    ++framesDrawn;
    ++owner.m_texture->revision;
    // Until the file has restarted, what mpv draws may still be the previous file's last picture.
    if (!loadToFirstFrameMs && restarted)
        loadToFirstFrameMs = millisecondsSince(loadStartedAt);
}

MpvVideoPlayer::MpvVideoPlayer(MpvSettings settings)
    : m_settings(std::move(settings)), m_texture(std::make_shared<engine::Texture>()),
      m_impl(std::make_unique<Impl>(*this)) {
    // Black until the first frame: a renderer shows the pixels while gpuTexture is 0.
    m_texture->name = "video";
    m_texture->width = 1;
    m_texture->height = 1;
    m_texture->rgba = {0, 0, 0, 255};
}

MpvVideoPlayer::MpvVideoPlayer(const MpvVideoPlayer& other)
    : VideoPlayer(other), m_settings(other.m_settings), m_source(other.m_source),
      m_playOnceEnabled(other.m_playOnceEnabled), m_looping(other.m_looping),
      m_texture(std::make_shared<engine::Texture>()), m_impl(std::make_unique<Impl>(*this)) {
    m_texture->name = "video";
    m_texture->width = 1;
    m_texture->height = 1;
    m_texture->rgba = {0, 0, 0, 255};
    m_impl->tracks = other.m_impl->tracks;
    m_impl->unmuteCount = other.m_impl->unmuteCount;
}

MpvVideoPlayer::~MpvVideoPlayer() = default;

MpvVideoPlayer::Impl& MpvVideoPlayer::synced() const {
    syncActivation();
    m_impl->pump();
    return *m_impl;
}

void MpvVideoPlayer::setSource(std::string path) {
    Impl& m = synced();
    if (path == m_source && (m.phase == Impl::Phase::Loading || m.phase == Impl::Phase::Ready))
        return;
    m_source = std::move(path);
    m.unload();
}

void MpvVideoPlayer::setPlayOnceEnabled(bool play) {
    synced();
    m_playOnceEnabled = play;
}

void MpvVideoPlayer::setLooping(bool looping) {
    Impl& m = synced();
    if (looping == m_looping)
        return;
    m_looping = looping;
    m.applyLooping();
}

void MpvVideoPlayer::prepare() {
    Impl& m = synced();
    if (m.phase == Impl::Phase::Idle)
        m.startLoad();
}

bool MpvVideoPlayer::isPrepared() const {
    return synced().ready();
}

std::string_view MpvVideoPlayer::error() const {
    return synced().error;
}

void MpvVideoPlayer::play() {
    Impl& m = synced();
    if (!isActiveAndEnabled() || m.phase == Impl::Phase::Failed)
        return;
    m.intent = Impl::Intent::Playing;
    if (m.phase == Impl::Phase::Idle)
        m.startLoad();
    else
        m.applyPause();
}

void MpvVideoPlayer::pause() {
    Impl& m = synced();
    if (m.intent != Impl::Intent::Playing)
        return;
    m.intent = Impl::Intent::Paused;
    m.applyPause();
}

void MpvVideoPlayer::stop() {
    Impl& m = synced();
    if (m.phase == Impl::Phase::Idle || m.phase == Impl::Phase::Failed)
        return;
    m.intent = Impl::Intent::Stopped;
    if (m.ready())
        m.seekTo(0);
    else
        m.pendingFrame.reset();
    m.applyPause();
}

bool MpvVideoPlayer::isPlaying() const {
    return synced().intent == Impl::Intent::Playing;
}

bool MpvVideoPlayer::isPaused() const {
    return synced().intent == Impl::Intent::Paused;
}

double MpvVideoPlayer::time() const {
    const Impl& m = synced();
    if (!m.ready())
        return 0.0;
    if (m.seekTarget)
        return m.seekTarget->time;
    return std::clamp(m.info.timePos, 0.0, std::max(m.info.duration, 0.0));
}

double MpvVideoPlayer::length() const {
    const Impl& m = synced();
    return m.ready() ? std::max(m.info.duration, 0.0) : 0.0;
}

std::int64_t MpvVideoPlayer::frame() const {
    const Impl& m = synced();
    if (m.seekTarget)
        return m.seekTarget->frame;
    if (!m.ready())
        return m.pendingFrame.value_or(0);
    const double rate = m.frameRate();
    const auto count = static_cast<std::int64_t>(m.frameCount());
    if (rate <= 0.0 || count <= 0)
        return 0;
    return std::clamp<std::int64_t>(std::llround(m.info.timePos * rate), 0, count - 1);
}

void MpvVideoPlayer::setFrame(std::int64_t frame) {
    Impl& m = synced();
    frame = std::max<std::int64_t>(frame, 0);
    if (m.ready()) {
        const auto count = static_cast<std::int64_t>(m.frameCount());
        m.seekTo(std::min(frame, std::max<std::int64_t>(count - 1, 0)));
    } else {
        m.pendingFrame = frame;
    }
}

std::uint64_t MpvVideoPlayer::frameCount() const {
    return synced().frameCount();
}

double MpvVideoPlayer::frameRate() const {
    return synced().frameRate();
}

std::uint16_t MpvVideoPlayer::audioTrackCount() const {
    const Impl& m = synced();
    if (!m.ready())
        return 0;
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(m.info.tracks.audioIds.size(), std::numeric_limits<std::uint16_t>::max()));
}

void MpvVideoPlayer::setDirectAudioMute(std::uint16_t track, bool mute) {
    Impl& m = synced();
    TrackSetting& setting = m.tracks[track];
    setting.mute = mute;
    if (!mute)
        setting.unmutedAt = ++m.unmuteCount;
    m.applyAudio();
}

bool MpvVideoPlayer::directAudioMute(std::uint16_t track) const {
    const auto it = m_impl->tracks.find(track);
    return it != m_impl->tracks.end() && it->second.mute;
}

void MpvVideoPlayer::setDirectAudioVolume(std::uint16_t track, float volume) {
    Impl& m = synced();
    m.tracks[track].volume = std::clamp(volume, 0.0f, 1.0f);
    m.applyAudio();
}

float MpvVideoPlayer::directAudioVolume(std::uint16_t track) const {
    const auto it = m_impl->tracks.find(track);
    return it == m_impl->tracks.end() ? 1.0f : it->second.volume;
}

MpvAudioState MpvVideoPlayer::audioState() const {
    return synced().audioState;
}

bool MpvVideoPlayer::seeking() const {
    return synced().seeking();
}

std::uint64_t MpvVideoPlayer::framesDrawn() const {
    return m_impl->framesDrawn;
}

double MpvVideoPlayer::lastDrawMilliseconds() const {
    return m_impl->lastDrawMs;
}

std::optional<double> MpvVideoPlayer::loadToFirstFrameMilliseconds() const {
    return m_impl->loadToFirstFrameMs;
}

void MpvVideoPlayer::onActivated() {
    if (m_playOnceEnabled)
        play();
}

void MpvVideoPlayer::onDeactivated() {
    // Stops where it is: activating it again resumes there.
    Impl& m = *m_impl;
    if (m.intent == Impl::Intent::Stopped)
        return;
    m.intent = Impl::Intent::Stopped;
    m.applyPause();
}

void MpvVideoPlayer::advance(float /*dt*/) {
    Impl& m = *m_impl;
    m.pump();
    // A video that ran to its end stops there, as keep-open leaves it on its last frame.
    if (m.ready() && m.intent == Impl::Intent::Playing && !m_looping && m.info.eof && !m.seeking()) {
        m.intent = Impl::Intent::Stopped;
        m.applyPause();
    }
    m.draw();
}

VideoPlayer& MpvVideoPlayers::addVideoPlayer(engine::Object& object) {
    return object.addComponent<MpvVideoPlayer>(m_settings);
}

} // namespace platform::desktop
