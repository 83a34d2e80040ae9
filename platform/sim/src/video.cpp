// Simulated video player: a timeline with a frame rate and a frame count over SimMediaLibrary's files.
// Limitations: no decoding and no pixels; preparation is immediate. Depends on the engine only.
#include "platform/sim/video.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>

namespace platform::sim {

namespace {
// Frame positions come from summed float steps; this keeps 30 steps of 1/30 s at frame 30, not 29.
constexpr double kFrameEpsilon = 1e-6;
} // namespace

// An unknown path is ignored. A player that has already opened the video plays on, since open()
// took a copy.
void SimMediaLibrary::removeVideo(std::string_view path) {
    if (auto it = m_videos.find(path); it != m_videos.end())
        m_videos.erase(it);
}

const SimVideo* SimMediaLibrary::find(std::string_view path) const {
    auto it = m_videos.find(path);
    return it == m_videos.end() ? nullptr : &it->second;
}

// The player keeps a pointer to the library and looks files up on each open, so the library must
// outlive it.
SimVideoPlayer::SimVideoPlayer(const SimMediaLibrary& library)
    : m_library(&library), m_texture(std::make_shared<engine::Texture>()) {
    m_texture->name = "video";
}

// A copy (a cloned object) keeps the settings but not the playback, and draws into its own texture.
SimVideoPlayer::SimVideoPlayer(const SimVideoPlayer& other)
    : VideoPlayer(other), m_library(other.m_library), m_source(other.m_source),
      m_playOnceEnabled(other.m_playOnceEnabled), m_looping(other.m_looping), m_tracks(other.m_tracks),
      m_subtitleTrack(other.m_subtitleTrack), m_texture(std::make_shared<engine::Texture>()) {
    m_texture->name = "video";
}

void SimVideoPlayer::setSource(std::string path) {
    record("setSource " + path);
    // Setting the same path again on a prepared player leaves playback alone. On an unprepared one
    // it falls through and clears an earlier error and any seek made in advance.
    if (path == m_source && m_state != State::Unprepared)
        return;
    m_source = std::move(path);
    m_state = State::Unprepared;
    m_video = {};
    m_position = 0.0;
    m_openFailed = false;
    m_error.clear();
    // The subtitle choice belongs to the old file and is dropped, whereas the mute and volume
    // settings in m_tracks carry over to the new one.
    m_subtitleTrack.reset();
}

void SimVideoPlayer::setPlayOnceEnabled(bool play) {
    record(fmt::format("setPlayOnceEnabled {}", play));
    // Only stores the flag; it is onEnable() that reads it and starts playback.
    m_playOnceEnabled = play;
}

void SimVideoPlayer::setLooping(bool looping) {
    record(fmt::format("setLooping {}", looping));
    m_looping = looping;
}

// Moves an unprepared player to Stopped by copying the video from the library. It returns true at
// once if that is already done, so play() and prepare() can both call it freely.
bool SimVideoPlayer::open() {
    if (m_state != State::Unprepared)
        return true;
    const SimVideo* video = m_library->find(m_source);
    // Later code relies on these checks: clamping needs a last frame, and time() and length()
    // divide by the frame rate.
    m_openFailed =
        video == nullptr || video->frameCount == 0 || video->frameRate <= 0.0 || !video->failure.empty();
    if (m_openFailed) {
        // The message names the file without its folders, and the first reason that applies wins:
        // a missing file, then the scripted failure, then no frames, which also covers a frame
        // rate of zero or less.
        m_error = fmt::format("Cannot play \"{}\": {}", std::filesystem::path(m_source).filename().string(),
                              video == nullptr          ? "the file cannot be opened"
                              : !video->failure.empty() ? video->failure
                                                        : "it has no frames");
        // The state stays Unprepared, so the next play() or prepare() looks the file up again.
        return false;
    }
    m_error.clear();
    m_video = *video;
    m_state = State::Stopped;
    // A seek made before the video was known lands inside it now.
    m_position = std::clamp(m_position, 0.0, static_cast<double>(m_video.frameCount - 1));
    m_texture->width = m_video.width;
    m_texture->height = m_video.height;
    showFrame();
    return true;
}

void SimVideoPlayer::prepare() {
    record("prepare");
    open();
}

bool SimVideoPlayer::isPrepared() const {
    return m_state != State::Unprepared;
}

void SimVideoPlayer::play() {
    record("play");
    // The call is recorded even when it has no effect, on an inactive player or a file that does
    // not open.
    if (!isLive() || !open())
        return;
    // Noted only when playback begins or resumes, so a repeated play() does not make tick() skip
    // another step.
    if (m_state != State::Playing)
        m_playFrame = engine().frameCount();
    m_state = State::Playing;
}

void SimVideoPlayer::pause() {
    record("pause");
    if (m_state == State::Playing)
        m_state = State::Paused;
}

void SimVideoPlayer::stop() {
    record("stop");
    // Before the file is open there is nothing to stop, and a position set in advance by
    // setFrame() is kept.
    if (m_state == State::Unprepared)
        return;
    m_state = State::Stopped;
    m_position = 0.0;
    showFrame();
}

bool SimVideoPlayer::isPlaying() const {
    return m_state == State::Playing;
}

bool SimVideoPlayer::isPaused() const {
    return m_state == State::Paused;
}

// Gives the start time of the shown frame, not the exact position: at 30 frames per second
// position 45.7 reads as 45 / 30 = 1.5 s.
double SimVideoPlayer::time() const {
    return m_state == State::Unprepared ? 0.0 : std::floor(m_position + kFrameEpsilon) / m_video.frameRate;
}

double SimVideoPlayer::length() const {
    return m_state == State::Unprepared ? 0.0 : static_cast<double>(m_video.frameCount) / m_video.frameRate;
}

// The epsilon lifts a position such as 29.9999999 to frame 30. Before the file is open this
// returns the frame asked for by setFrame().
std::int64_t SimVideoPlayer::frame() const {
    return static_cast<std::int64_t>(std::floor(m_position + kFrameEpsilon));
}

void SimVideoPlayer::setFrame(std::int64_t frame) {
    record(fmt::format("setFrame {}", frame));
    // Negative frames become 0. The upper limit is unknown until the file is open, so open()
    // applies it then.
    m_position = static_cast<double>(std::max<std::int64_t>(frame, 0));
    if (m_state != State::Unprepared) {
        m_position = std::min(m_position, static_cast<double>(m_video.frameCount - 1));
        showFrame();
    }
}

std::uint64_t SimVideoPlayer::frameCount() const {
    return m_state == State::Unprepared ? 0 : m_video.frameCount;
}

double SimVideoPlayer::frameRate() const {
    return m_state == State::Unprepared ? 0.0 : m_video.frameRate;
}

std::optional<FilmLayout> SimVideoPlayer::layoutInFile() const {
    return m_state == State::Unprepared ? std::nullopt : m_video.layout;
}

std::uint16_t SimVideoPlayer::audioTrackCount() const {
    return m_state == State::Unprepared ? 0 : m_video.audioTracks;
}

AudioTrackInfo SimVideoPlayer::audioTrackInfo(std::uint16_t track) const {
    // A video can count more audio tracks than it describes; a track without a description yields
    // an empty one.
    if (m_state == State::Unprepared || track >= m_video.audioTracks ||
        track >= m_video.audioTrackInfo.size())
        return {};
    return m_video.audioTrackInfo[track];
}

void SimVideoPlayer::setDirectAudioMute(std::uint16_t track, bool mute) {
    record(fmt::format("setDirectAudioMute {} {}", track, mute));
    // The track is not checked against the file, so it can be set before the file is open.
    m_tracks[track].mute = mute;
}

bool SimVideoPlayer::directAudioMute(std::uint16_t track) const {
    auto it = m_tracks.find(track);
    return it != m_tracks.end() && it->second.mute;
}

void SimVideoPlayer::setDirectAudioVolume(std::uint16_t track, float volume) {
    record(fmt::format("setDirectAudioVolume {} {}", track, volume));
    // The record above keeps the volume as given, while the stored value is held between 0 and 1.
    m_tracks[track].volume = std::clamp(volume, 0.0f, 1.0f);
}

float SimVideoPlayer::directAudioVolume(std::uint16_t track) const {
    auto it = m_tracks.find(track);
    // A track that was never set reads as full volume.
    return it == m_tracks.end() ? 1.0f : it->second.volume;
}

std::uint16_t SimVideoPlayer::subtitleTrackCount() const {
    return m_state == State::Unprepared ? 0 : static_cast<std::uint16_t>(m_video.subtitleTracks.size());
}

SubtitleTrackInfo SimVideoPlayer::subtitleTrackInfo(std::uint16_t track) const {
    // The count is 0 while unprepared, so this one comparison also covers a file that is not open.
    return track < subtitleTrackCount() ? m_video.subtitleTracks[track].info : SubtitleTrackInfo{};
}

void SimVideoPlayer::setSubtitleTrack(std::optional<std::uint16_t> track) {
    record(track ? fmt::format("setSubtitleTrack {}", *track) : std::string("setSubtitleTrack none"));
    m_subtitleTrack = track;
}

std::string_view SimVideoPlayer::subtitleText() const {
    // The choice is kept as given; a track the file lacks, or one of pictures, reads as nothing.
    if (!m_subtitleTrack || *m_subtitleTrack >= subtitleTrackCount())
        return {};
    const SimSubtitleTrack& track = m_video.subtitleTracks[*m_subtitleTrack];
    if (!track.info.text)
        return {};
    const double now = time();
    // Searching from the back lets the later cue in the list win where two overlap. The end is
    // exclusive: a cue from 1 s to 2 s shows at 1 s but no longer at 2 s.
    for (auto cue = track.cues.rbegin(); cue != track.cues.rend(); ++cue)
        if (cue->start <= now && now < cue->end)
            return cue->text;
    return {};
}

void SimVideoPlayer::onDisable() {
    // Stops, but keeps the position: the theatre hides the player while a panel is open and shows it
    // again afterwards, and the film should go on from where it was.
    if (m_state == State::Playing || m_state == State::Paused)
        m_state = State::Stopped;
}

void SimVideoPlayer::tick(float dt) {
    if (m_state != State::Playing)
        return;
    // The frame in which playback began has already passed its time step.
    if (engine().frameCount() == m_playFrame)
        return;
    // The position is counted in frames, so 0.02 s at 30 frames per second adds 0.6.
    m_position += static_cast<double>(dt) * m_video.frameRate;
    const auto count = static_cast<double>(m_video.frameCount);
    if (m_position + kFrameEpsilon >= count) {
        // Counts once per tick, even if a long step runs past several loops.
        ++m_endsReached;
        if (m_looping) {
            // Removes whole lengths and keeps the remainder: with 100 frames, position 250.5
            // becomes 50.5.
            m_position -= count * std::floor((m_position + kFrameEpsilon) / count);
            // An end reached through the epsilon leaves a tiny negative remainder, 99.9999999 -
            // 100, which is raised to 0.
            m_position = std::max(m_position, 0.0);
        } else {
            // Without looping the player rests on the last frame, 99 of 100, instead of going back
            // to the start.
            m_position = count - 1.0;
            m_state = State::Stopped;
        }
    }
    showFrame();
}

// Raises the texture's revision only when the whole frame number changes. At 30 frames per second
// with 60 ticks per second, that is every second tick.
void SimVideoPlayer::showFrame() {
    const std::int64_t shown = static_cast<std::int64_t>(std::floor(m_position + kFrameEpsilon));
    if (shown != m_shownFrame) {
        m_shownFrame = shown;
        ++m_texture->revision;
    }
}

VideoPlayer& SimVideoPlayers::addVideoPlayer(engine::Object& object) {
    return object.addComponent<SimVideoPlayer>(m_library);
}

} // namespace platform::sim
