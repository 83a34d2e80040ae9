// Video player on libmpv: the player interface mapped onto the mpv session and its drawing.
// mpv opens, decodes and times playback on its own threads; every call here first takes in mpv's
// events. Limitations: one audio track plays at a time; frames are derived from time. Depends on the
// engine (activation, texture).
#include "platform/desktop/mpv_video.hpp"

#include "video/mpv_player_impl.hpp"

#include "engine/object.hpp"

#include <limits>

namespace platform::desktop {

MpvVideoPlayer::MpvVideoPlayer(MpvSettings settings)
    : m_settings(std::move(settings)), m_texture(std::make_shared<engine::Texture>()),
      m_impl(std::make_unique<Impl>(*this)) {
    // Black until the first frame: a renderer shows the pixels while gpuTexture is 0.
    m_texture->name = "video";
    m_texture->width = 1;
    m_texture->height = 1;
    m_texture->rgba = {0, 0, 0, 255};
}

// The copy takes over the settings, the source and the viewer's choices, but gets a texture and an
// Impl of its own. The other player's phase, intent and position are not carried over here.
MpvVideoPlayer::MpvVideoPlayer(const MpvVideoPlayer& other)
    : VideoPlayer(other), m_settings(other.m_settings), m_source(other.m_source),
      m_playOnceEnabled(other.m_playOnceEnabled), m_looping(other.m_looping),
      m_texture(std::make_shared<engine::Texture>()), m_impl(std::make_unique<Impl>(*this)) {
    m_texture->name = "video";
    m_texture->width = 1;
    m_texture->height = 1;
    m_texture->rgba = {0, 0, 0, 255};
    m_impl->tracks = other.m_impl->tracks;
    // The counter has to come along with the tracks. If the copied settings hold unmutedAt 1 and
    // 2, the next unmute must give 3; a counter starting again at 0 would hand out 1 a second
    // time.
    m_impl->unmuteCount = other.m_impl->unmuteCount;
    m_impl->subtitleTrack = other.m_impl->subtitleTrack;
    // The copy does not pass through addVideoPlayer(), so it enters the roster here; otherwise
    // MpvVideoPlayers::drawInactive() would not reach it. The lock fails for a player that was
    // never on a roster.
    m_roster = other.m_roster;
    if (const auto roster = m_roster.lock())
        roster->push_back(this);
}

// The roster holds plain pointers, so a player must leave it before it is gone. The weak reference
// lets the roster be destroyed first.
MpvVideoPlayer::~MpvVideoPlayer() {
    if (const auto roster = m_roster.lock())
        std::erase(*roster, this);
}

// Takes in mpv's waiting events before handing out the state. Getters go through here too, so even
// a const call can move the phase, the position or the error on.
MpvVideoPlayer::Impl& MpvVideoPlayer::synced() const {
    m_impl->pump();
    return *m_impl;
}

void MpvVideoPlayer::setSource(std::string path) {
    Impl& m = synced();
    // Naming the current file again keeps it while it loads or is ready. In the Idle and Failed
    // phases the same path still goes through unload().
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
    // Only an idle player starts loading, so repeated calls are harmless and a failed file is not
    // tried again from here.
    if (m.phase == Impl::Phase::Idle)
        m.startLoad();
}

bool MpvVideoPlayer::isPrepared() const {
    return synced().ready();
}

std::optional<FilmLayout> MpvVideoPlayer::layoutInFile() const {
    Impl& m = synced();
    // An empty answer has two meanings: the probe has not finished yet, or it finished and the
    // file names no layout.
    if (!m.ready() || !m.layoutProbe || !m.layoutProbe->done())
        return std::nullopt;
    return m.layoutProbe->result();
}

std::string_view MpvVideoPlayer::error() const {
    return synced().error;
}

void MpvVideoPlayer::play() {
    Impl& m = synced();
    if (!isLive() || m.phase == Impl::Phase::Failed)
        return;
    // The intent is set before loading starts, so isPlaying() is already true while the file is
    // still being opened.
    m.intent = Impl::Intent::Playing;
    if (m.phase == Impl::Phase::Idle)
        m.startLoad();
    else
        m.applyPause();
}

void MpvVideoPlayer::pause() {
    Impl& m = synced();
    // Only a playing video can be paused; a stopped one stays stopped.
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
    // Rewinding needs a loaded file. Before that, dropping the frame asked for has the same aim:
    // the start.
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
    // While a seek target is held, its time is given in place of mpv's last reported position, so
    // the reading does not fall back to the old place.
    if (m.seekTarget)
        return m.seekTarget->time;
    // The inner max keeps the upper bound from going below 0, which std::clamp does not allow.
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
    // Before the file is ready, the frame asked for is reported back: after setFrame(40), frame()
    // gives 40.
    if (!m.ready())
        return m.pendingFrame.value_or(0);
    const double rate = m.frameRate();
    const auto count = static_cast<std::int64_t>(m.frameCount());
    if (rate <= 0.0 || count <= 0)
        return 0;
    // Stopped at the end it is on its last frame, whatever the last time read rounds to: the bar
    // knows the end by it.
    if (m.info.eof && m.intent == Impl::Intent::Stopped && !m_looping)
        return count - 1;
    // At 24 frames a second, 1.5 s gives frame 36. In a film of 48 frames, 2.0 s would round to 48
    // and is held to 47. The test for an empty count above keeps the upper bound from being -1.
    return std::clamp<std::int64_t>(std::llround(m.info.timePos * rate), 0, count - 1);
}

void MpvVideoPlayer::setFrame(std::int64_t frame) {
    Impl& m = synced();
    frame = std::max<std::int64_t>(frame, 0);
    if (m.ready()) {
        const auto count = static_cast<std::int64_t>(m.frameCount());
        // With 100 frames, a request for 500 goes to 99; with a count of 0 it goes to 0.
        m.seekTo(std::min(frame, std::max<std::int64_t>(count - 1, 0)));
    } else {
        // The length is not known yet, so the frame is kept without an upper limit.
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
    // Held to 65535 because a plain cast would wrap: 65536 tracks would read as 0.
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(m.info.tracks.audioIds.size(), std::numeric_limits<std::uint16_t>::max()));
}

AudioTrackInfo MpvVideoPlayer::audioTrackInfo(std::uint16_t track) const {
    const Impl& m = synced();
    if (!m.ready() || track >= m.info.tracks.audioInfo.size())
        return {};
    return m.info.tracks.audioInfo[track];
}

void MpvVideoPlayer::setDirectAudioMute(std::uint16_t track, bool mute) {
    Impl& m = synced();
    // Creates the entry if the track has none, so a choice can be made before the file is loaded
    // or for a track it lacks.
    video::TrackSetting& setting = m.tracks[track];
    setting.mute = mute;
    // Each unmute takes the next number, also when the track was not muted, so the track unmuted
    // last holds the highest one.
    if (!mute)
        setting.unmutedAt = ++m.unmuteCount;
    m.applyAudio();
}

bool MpvVideoPlayer::directAudioMute(std::uint16_t track) const {
    // Looked up with find() so that asking adds no entry. A track nobody has set reads as not
    // muted and, in directAudioVolume(), as volume 1.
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

std::uint16_t MpvVideoPlayer::subtitleTrackCount() const {
    const Impl& m = synced();
    if (!m.ready())
        return 0;
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(m.info.tracks.subtitleIds.size(), std::numeric_limits<std::uint16_t>::max()));
}

SubtitleTrackInfo MpvVideoPlayer::subtitleTrackInfo(std::uint16_t track) const {
    const Impl& m = synced();
    if (!m.ready() || track >= m.info.tracks.subtitleInfo.size())
        return {};
    return m.info.tracks.subtitleInfo[track];
}

void MpvVideoPlayer::setSubtitleTrack(std::optional<std::uint16_t> track) {
    Impl& m = synced();
    m.subtitleTrack = track;
    m.applySubtitle();
}

std::optional<std::uint16_t> MpvVideoPlayer::subtitleTrack() const {
    return m_impl->subtitleTrack;
}

std::string_view MpvVideoPlayer::subtitleText() const {
    const Impl& m = synced();
    if (!m.ready() || !m.subtitleTrack)
        return {};
    // The view owns no text; copy it if it has to outlast further calls on the player.
    return m.subText;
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

void MpvVideoPlayer::onDisable() {
    // Stops where it is: activating it again resumes there.
    Impl& m = *m_impl;
    if (m.intent == Impl::Intent::Stopped)
        return;
    // Unlike stop(), this neither seeks to 0 nor drops a pending frame.
    m.intent = Impl::Intent::Stopped;
    m.applyPause();
}

void MpvVideoPlayer::tick(float /*dt*/) {
    Impl& m = *m_impl;
    // Events come first so that the end test sees the current state, and drawing comes last. The
    // test leaves out a running seek, so that an end flag from before a seek away from the end
    // does not stop playback.
    m.pump();
    // A video that ran to its end stops there, as keep-open leaves it on its last frame.
    if (m.ready() && m.intent == Impl::Intent::Playing && !m_looping && m.info.eof && !m.seeking()) {
        m.intent = Impl::Intent::Stopped;
        m.applyPause();
    }
    m.draw();
}

void MpvVideoPlayer::drawInactive() {
    Impl& m = synced();
    // A live player is left to tick(), which draws it.
    if (!isLive())
        m.draw();
}

VideoPlayer& MpvVideoPlayers::addVideoPlayer(engine::Object& object) {
    auto& player = object.addComponent<MpvVideoPlayer>(m_settings);
    // Set after construction, as addComponent() is given only the settings. The player keeps a
    // weak reference, while the roster keeps a plain pointer that the destructor removes.
    player.m_roster = m_players;
    m_players->push_back(&player);
    return player;
}

void MpvVideoPlayers::drawInactive() {
    // Creating or destroying a rostered player during this loop would change the vector being
    // walked.
    for (MpvVideoPlayer* player : *m_players)
        player->drawInactive();
}

} // namespace platform::desktop
