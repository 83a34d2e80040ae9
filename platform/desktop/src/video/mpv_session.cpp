// The mpv side of a video player: options, the renderer's creation, loads, seeks, the audio output
// and the events that come back, all asynchronous. Depends on libmpv (client.h, render_gl.h) and
// the engine's log.
#include "video/mpv_player_impl.hpp"

#include "engine/engine.hpp"

#include <mpv/render_gl.h>

#include <fmt/format.h>

#include <clocale>
#include <filesystem>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace platform::desktop {

namespace {

using Clock = std::chrono::steady_clock;
using gles::FrameTarget;
using gles::GlStateGuard;
using video::AudioOutput;

// What an mpv event answers, carried in its reply_userdata. Observed properties use their own id;
// the same property read once a load has restarted, or once a seek has landed, adds an offset.
constexpr std::uint64_t kDuration = 1;
constexpr std::uint64_t kTimePos = 2;
constexpr std::uint64_t kContainerFps = 3;
constexpr std::uint64_t kVfFps = 4;
constexpr std::uint64_t kFrameCount = 5;
constexpr std::uint64_t kWidth = 6;
constexpr std::uint64_t kHeight = 7;
constexpr std::uint64_t kEofReached = 8;
constexpr std::uint64_t kTrackList = 9;
constexpr std::uint64_t kPause = 10;
constexpr std::uint64_t kAid = 11;
constexpr std::uint64_t kMute = 12;
constexpr std::uint64_t kVolume = 13;
constexpr std::uint64_t kSubText = 14;
constexpr std::uint64_t kLoadCommand = 100;
constexpr std::uint64_t kSeekCommand = 101;
constexpr std::uint64_t kOtherRequest = 102;
constexpr std::uint64_t kSidRequest = 103;
constexpr std::uint64_t kLoadRead = 200;
constexpr std::uint64_t kSeekRead = 300;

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
    {kSubText, "sub-text", MPV_FORMAT_STRING},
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
    // The app draws the chosen track's text itself, from sub-text, which mpv gives whatever this says.
    {"sub-visibility", "no"},
    {"sub-auto", "no"},
    {"cover-art-auto", "no"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
    // Opening at an explicit start makes the Matroska/WebM demuxer read the file's own index (its Cues,
    // often at the end) before playing; otherwise it builds one as it reads, ~1.6 KiB per second of film
    // for as long as the film plays.
    {"start", "0"},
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

// Why what stands at `path` cannot be a film, when it is neither a regular file nor a folder (whose
// refusal mpv words itself); null otherwise, and for a path that is not there.
const char* notAFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return nullptr;
    if (S_ISFIFO(info.st_mode))
        return "it is a pipe, not a file";
    if (S_ISSOCK(info.st_mode))
        return "it is a socket, not a file";
    return "it is a device, not a file";
}

void* resolveGl(void* context, const char* name) {
    return (*static_cast<const gles::GlProcResolver*>(context))(name);
}

} // namespace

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
    // mpv would wait on a pipe for ever and read a device without end, with a blank screen meanwhile.
    if (const char* refusal = notAFile(file)) {
        fail(refusal);
        return;
    }

    // "file:" so that no part of the name is taken for a protocol.
    layoutProbe = std::make_unique<video::LayoutProbe>("file:" + file);
    phase = Phase::Loading;
    entry = -1;
    entryStarted = false;
    fileLoaded = false;
    restarted = false;
    readsInFlight = 0;
    info = {};
    sentAudio.reset();
    // Setting sid sets mpv's option too, which the next file would start with.
    sentSid.reset();
    subText.clear();
    const char* noTrack = "no";
    mpv_set_property_async(mpv, kOtherRequest, "sid", MPV_FORMAT_STRING, &noTrack);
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
    seekAfterSid.reset();
    awaitingRestart = false;
    entryStarted = false;
    info = {};
    layoutProbe.reset();
    subtitleTrack.reset();
    subText.clear();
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
    seekAfterSid.reset();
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
    applySubtitle();
    applyPause();
}

void MpvVideoPlayer::Impl::seekTo(std::int64_t frame) {
    const double rate = frameRate();
    if (rate <= 0.0 || mpv == nullptr)
        return;
    frame = std::max<std::int64_t>(frame, 0);
    const double time = static_cast<double>(frame) / rate;
    // A seek that reaches mpv while it is still taking up another subtitle track can land at the end
    // of the file; it waits for the switch, and the position reads as its target meanwhile.
    if (sidsInFlight > 0) {
        seekAfterSid = frame;
        seekTarget = SeekTarget{time, frame};
        return;
    }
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

void MpvVideoPlayer::Impl::applySubtitle() {
    if (!ready() || mpv == nullptr)
        return;
    std::int64_t wanted = 0;
    if (subtitleTrack && *subtitleTrack < info.tracks.subtitleIds.size() &&
        info.tracks.subtitleInfo[*subtitleTrack].text)
        wanted = info.tracks.subtitleIds[*subtitleTrack];
    if (sentSid == wanted)
        return;
    if (wanted > 0) {
        mpv_set_property_async(mpv, kSidRequest, "sid", MPV_FORMAT_INT64, &wanted);
    } else {
        const char* noTrack = "no";
        mpv_set_property_async(mpv, kSidRequest, "sid", MPV_FORMAT_STRING, &noTrack);
    }
    ++sidsInFlight;
    // The text of the track before is not this one's.
    subText.clear();
    sentSid = wanted;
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
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata == kSidRequest && --sidsInFlight == 0 && seekAfterSid) {
            const std::int64_t frame = *seekAfterSid;
            seekAfterSid.reset();
            if (ready())
                seekTo(frame);
            else
                seekTarget.reset();
        }
        break;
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
    case kSubText:
        subText = none ? std::string() : std::string(*static_cast<const char* const*>(property.data));
        break;
    default:
        break;
    }
}

} // namespace platform::desktop
