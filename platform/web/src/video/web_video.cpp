// Video player on a <video> element: the player interface mapped onto the element, which js/video.js
// drives. Every answer comes from the element's state as the last poll read it, polled once a frame.
#include "platform/web/video.hpp"

#include "engine/log.hpp"
#include "engine/object.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

extern "C" {
int matineeVideoCreate();
void matineeVideoDestroy(int id);
int matineeVideoOpen(int id, const char* path);
void matineeVideoClose(int id);
void matineeVideoPlay(int id);
void matineeVideoPause(int id);
void matineeVideoSeek(int id, double seconds);
void matineeVideoSetLoop(int id, int loop);
void matineeVideoSetAudio(int id, int track, int muted, double volume);
// Writes 14 doubles, in the order in which WebVideoPlayer::poll() reads them; the two sides have
// to change together.
void matineeVideoPoll(int id, double* out);
// Returns the length of the text without its terminator. trackText() calls it with no buffer
// first, to learn that length.
int matineeVideoTrackText(int id, int track, int which, char* buffer, int size);
std::uint32_t matineeVideoTextureCreate();
void matineeVideoTextureDelete(std::uint32_t name);
int matineeVideoUpload(int id, std::uint32_t name, int maxHeight, int* size);
}

namespace platform::web {

namespace {

// Fills the existing texture object, so whoever shares it sees the black as well. The GL texture
// is not deleted here: m_glTexture still holds its name, and draw() uses it again.
void makeBlack(engine::Texture& texture) {
    texture.name = "video";
    texture.width = 1;
    texture.height = 1;
    texture.rgba = {0, 0, 0, 255};
    texture.gpuTexture = 0;
    ++texture.revision;
}

std::string reasonFor(int errorCode) {
    switch (errorCode) {
    case 1:
        return "its loading was stopped";
    case 2:
        return "the file cannot be read";
    case 3:
        return "none of its pictures can be decoded";
    case 5:
        return "it has no video track";
    default:
        return "this browser cannot play its format";
    }
}

// "/picked/7/Film.mp4" gives "Film.mp4"; a path without a slash is given back whole.
std::string fileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string trackText(int element, std::uint16_t track, int which) {
    const int size = matineeVideoTrackText(element, track, which, nullptr, 0);
    if (size <= 0)
        return {};
    // One byte more than the text, for the terminator the second call writes; the resize below
    // takes it off again. A text of 5 bytes is read through a buffer of 6.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    matineeVideoTrackText(element, track, which, text.data(), size + 1);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace

WebVideoPlayer::WebVideoPlayer(WebVideoSettings settings)
    : m_settings(settings), m_texture(std::make_shared<engine::Texture>()) {
    // Black until the first frame: a renderer shows the pixels while gpuTexture is 0.
    makeBlack(*m_texture);
}

// A copy takes the source and the settings but not the element, the GL texture or the playback
// state. Both players would otherwise destroy the same element, and one's pictures would show on
// the other.
WebVideoPlayer::WebVideoPlayer(const WebVideoPlayer& other)
    : VideoPlayer(other), m_settings(other.m_settings), m_source(other.m_source),
      m_playOnceEnabled(other.m_playOnceEnabled), m_looping(other.m_looping),
      m_texture(std::make_shared<engine::Texture>()), m_tracks(other.m_tracks),
      m_unmuteCount(other.m_unmuteCount), m_roster(other.m_roster) {
    makeBlack(*m_texture);
    // The copy joins the roster itself, since it does not pass through addVideoPlayer(). Without
    // this it would miss contextRestored() and drawInactive().
    if (const auto roster = m_roster.lock())
        roster->push_back(this);
}

WebVideoPlayer::~WebVideoPlayer() {
    // The roster holds plain pointers, so a player has to leave it before it is gone. The roster
    // may itself have gone first, in which case lock() gives null.
    if (const auto roster = m_roster.lock())
        std::erase(*roster, this);
    if (m_element != 0)
        matineeVideoDestroy(m_element);
    if (m_glTexture != 0)
        matineeVideoTextureDelete(m_glTexture);
}

// The element is made at the first load, not with the player, so a player that is never used costs
// none. Id 0 stands for no element.
int WebVideoPlayer::element() {
    if (m_element == 0)
        m_element = matineeVideoCreate();
    return m_element;
}

// The same path is ignored while it loads or is ready, so that playback goes on. After a failure
// the same path does unload, which lets it be tried again with the next prepare() or play().
void WebVideoPlayer::setSource(std::string path) {
    if (path == m_source && (m_phase == Phase::Loading || m_phase == Phase::Ready))
        return;
    m_source = std::move(path);
    unload();
}

void WebVideoPlayer::setLooping(bool looping) {
    m_looping = looping;
    if (m_element != 0)
        matineeVideoSetLoop(m_element, looping ? 1 : 0);
}

// Back to Idle with the element kept for the next source. Looping and the settings of the audio
// tracks survive; the intent, the frame waited for and the last poll do not, since they belong to
// the old film.
void WebVideoPlayer::unload() {
    if (m_element != 0)
        matineeVideoClose(m_element);
    m_phase = Phase::Idle;
    m_intent = Intent::Stopped;
    m_error.clear();
    m_state = {};
    m_pendingFrame.reset();
    m_seekTarget.reset();
    m_uploads.reset();
    m_loadToFirstFrameMs.reset();
    makeBlack(*m_texture);
}

// Leaves the phase at Loading, or at Failed when fail() runs below. Ready comes later, from
// poll().
void WebVideoPlayer::startLoad() {
    m_phase = Phase::Loading;
    m_loadStartedAt = emscripten_get_now();
    if (m_source.empty()) {
        fail("no video was chosen");
        return;
    }
    const int id = element();
    // The element may have been made just now, in which case setLooping() had nothing to pass its
    // value to.
    matineeVideoSetLoop(id, m_looping ? 1 : 0);
    if (matineeVideoOpen(id, m_source.c_str()) == 0)
        fail("it is not among the files picked in this visit; pick it again");
}

// The message kept for the viewer names only the file, while the log gets the whole path. From
// Failed, play(), prepare() and setFrame() do nothing until the player is unloaded, as setSource()
// does.
void WebVideoPlayer::fail(std::string_view reason) {
    if (m_source.empty()) {
        m_error = "No video was chosen";
        if (m_settings.log != nullptr)
            m_settings.log->error("video: no video was chosen");
    } else {
        m_error = "Cannot play \"" + fileName(m_source) + "\": " + std::string(reason);
        if (m_settings.log != nullptr)
            m_settings.log->error("video: cannot play " + m_source + ": " + std::string(reason));
    }
    if (m_element != 0)
        matineeVideoClose(m_element);
    m_phase = Phase::Failed;
    m_intent = Intent::Stopped;
    m_seekTarget.reset();
    m_pendingFrame.reset();
}

// The one place where the element's state is read; the getters answer from this copy, so they
// agree with one another between two polls. It also moves Loading to Ready or Failed and takes
// note of seeks and films that ended.
void WebVideoPlayer::poll() {
    if (m_element == 0 || (m_phase != Phase::Loading && m_phase != Phase::Ready))
        return;
    std::array<double, 14> out{};
    matineeVideoPoll(m_element, out.data());
    ElementState& s = m_state;
    s.state = static_cast<int>(out[0]);
    s.duration = out[1];
    s.currentTime = out[2];
    s.width = static_cast<int>(out[3]);
    s.height = static_cast<int>(out[4]);
    s.presented = static_cast<std::uint64_t>(out[5]);
    s.frameInterval = out[6];
    s.ended = out[7] != 0.0;
    s.seeking = out[8] != 0.0;
    s.audioTracks = static_cast<int>(out[9]);
    s.errorCode = static_cast<int>(out[10]);
    s.paused = out[11] != 0.0;
    s.seekMs = out[12];
    s.playRefused = out[13] != 0.0;

    // This can happen in Ready too, when a film breaks off after it began. It returns at once
    // because fail() has closed the element.
    if (s.state < 0) {
        fail(reasonFor(s.errorCode));
        return;
    }
    if (m_phase == Phase::Loading && s.state == 1) {
        // The phase has to change first: applyAudio() and applyIntent() do nothing before Ready,
        // and setFrame() would only store the frame again.
        m_phase = Phase::Ready;
        applyAudio();
        // A frame asked for during the load had to wait, because neither the frame rate nor the
        // length was known then.
        if (m_pendingFrame) {
            const std::int64_t frame = *m_pendingFrame;
            m_pendingFrame.reset();
            setFrame(frame);
        }
        applyIntent();
    }
    if (m_seekTarget && !s.seeking)
        m_seekTarget.reset();
    // A film that ran to its end stops there; the element keeps its last picture.
    if (m_phase == Phase::Ready && m_intent == Intent::Playing && !m_looping && s.ended && !m_seekTarget)
        m_intent = Intent::Stopped;
}

// Loads without playing: the intent stays Stopped, so poll() pauses the element once it is ready.
void WebVideoPlayer::prepare() {
    if (m_phase == Phase::Idle)
        startLoad();
}

void WebVideoPlayer::play() {
    if (!isLive() || m_phase == Phase::Failed)
        return;
    // Set before startLoad(), whose failure puts the intent back to Stopped. During a load this is
    // all that happens, and poll() starts the element when it is ready.
    m_intent = Intent::Playing;
    if (m_phase == Phase::Idle)
        startLoad();
    else
        applyIntent();
}

void WebVideoPlayer::pause() {
    if (m_intent != Intent::Playing)
        return;
    m_intent = Intent::Paused;
    applyIntent();
}

// During a load the film goes on loading, but a frame waited for is dropped, so that it begins at
// the start.
void WebVideoPlayer::stop() {
    if (m_phase == Phase::Idle || m_phase == Phase::Failed)
        return;
    m_intent = Intent::Stopped;
    if (m_phase == Phase::Ready)
        seekTo(0);
    else
        m_pendingFrame.reset();
    applyIntent();
}

// The only place that plays or pauses the element. Callers set m_intent and call this; before
// Ready it does nothing, and poll() calls it again at that point.
void WebVideoPlayer::applyIntent() {
    if (m_element == 0 || m_phase != Phase::Ready)
        return;
    if (m_intent == Intent::Playing)
        matineeVideoPlay(m_element);
    else
        matineeVideoPause(m_element);
}

double WebVideoPlayer::time() const {
    if (m_phase != Phase::Ready)
        return 0.0;
    // While a seek is under way the answer is its goal. The element's own time may still be the
    // old one, and a bar that follows it would jump back.
    if (m_seekTarget)
        return m_seekTarget->time;
    // std::clamp needs an upper bound that is not below the lower one, hence the std::max on the
    // duration.
    return std::clamp(m_state.currentTime, 0.0, std::max(m_state.duration, 0.0));
}

double WebVideoPlayer::length() const {
    return m_phase == Phase::Ready ? std::max(m_state.duration, 0.0) : 0.0;
}

// The rate is worked out from the measured time between frames: 0.04 seconds gives 25. Until there
// is a usable interval the assumed rate stands in, so the frame count can change once one is
// measured.
double WebVideoPlayer::frameRate() const {
    if (m_phase != Phase::Ready)
        return 0.0;
    const double measured = frameRateFromInterval(m_state.frameInterval);
    return measured > 0.0 ? measured : kAssumedFrameRate;
}

std::uint64_t WebVideoPlayer::frameCount() const {
    if (m_phase != Phase::Ready)
        return 0;
    return static_cast<std::uint64_t>(std::max<long long>(std::llround(length() * frameRate()), 0));
}

// The answers go by precedence: the goal of a seek, then the frame waiting for the load, then the
// element's time. Ten seconds at 25 frames a second make frames 0 to 249, so a time of 10.0, which
// rounds to 250, is held at 249.
std::int64_t WebVideoPlayer::frame() const {
    if (m_seekTarget)
        return m_seekTarget->frame;
    if (m_phase != Phase::Ready)
        return m_pendingFrame.value_or(0);
    const auto count = static_cast<std::int64_t>(frameCount());
    if (count <= 0)
        return 0;
    // Stopped at the end it is on its last frame, whatever the last time read rounds to: the bar
    // knows the end by it.
    if (m_state.ended && m_intent == Intent::Stopped && !m_looping)
        return count - 1;
    return std::clamp<std::int64_t>(std::llround(m_state.currentTime * frameRate()), 0, count - 1);
}

// In Ready the frame is held between 0 and the last one. Before that only the lower bound is
// known, so the frame is stored and comes back here from poll(). A new source drops it, so the
// source has to be set first.
void WebVideoPlayer::setFrame(std::int64_t frame) {
    frame = std::max<std::int64_t>(frame, 0);
    if (m_phase == Phase::Ready) {
        const auto count = static_cast<std::int64_t>(frameCount());
        seekTo(std::min(frame, std::max<std::int64_t>(count - 1, 0)));
    } else if (m_phase != Phase::Failed) {
        m_pendingFrame = frame;
    }
}

void WebVideoPlayer::seekTo(std::int64_t frame) {
    const double rate = frameRate();
    const double seconds = rate > 0.0 ? static_cast<double>(frame) / rate : 0.0;
    // Keeps the frame beside the time, so frame() gives back exactly what was asked, without
    // rounding: frame 100 at 25 a second is 4.0 seconds.
    m_seekTarget = SeekTarget{std::min(seconds, length()), frame};
    matineeVideoSeek(m_element, m_seekTarget->time);
    m_state.ended = false;
}

std::uint16_t WebVideoPlayer::audioTrackCount() const {
    if (m_phase != Phase::Ready)
        return 0;
    // A negative count marks a browser that does not list its tracks. One is reported, so that
    // mute and volume can still be set for track 0.
    if (m_state.audioTracks < 0)
        return 1;
    return static_cast<std::uint16_t>(std::min(m_state.audioTracks, int{std::numeric_limits<std::uint16_t>::max()}));
}

AudioTrackInfo WebVideoPlayer::audioTrackInfo(std::uint16_t track) const {
    if (track >= audioTrackCount())
        return {};
    if (m_state.audioTracks < 0)
        return {"The sound this browser plays", ""};
    return {trackText(m_element, track, 0), trackText(m_element, track, 1)};
}

// Each unmute takes the next number from m_unmuteCount, and the highest plays. Unmute track 1,
// then track 0, and track 0 is heard; mute it, and track 1 is heard again, as its number is still
// there.
void WebVideoPlayer::setDirectAudioMute(std::uint16_t track, bool mute) {
    TrackSetting& setting = m_tracks[track];
    setting.mute = mute;
    if (!mute)
        setting.unmutedAt = ++m_unmuteCount;
    applyAudio();
}

bool WebVideoPlayer::directAudioMute(std::uint16_t track) const {
    const auto it = m_tracks.find(track);
    return it != m_tracks.end() && it->second.mute;
}

// The range is the one an HTML media element accepts for its volume. The value is kept even for a
// track the film lacks, or before one is loaded.
void WebVideoPlayer::setDirectAudioVolume(std::uint16_t track, float volume) {
    m_tracks[track].volume = std::clamp(volume, 0.0f, 1.0f);
    applyAudio();
}

float WebVideoPlayer::directAudioVolume(std::uint16_t track) const {
    const auto it = m_tracks.find(track);
    return it == m_tracks.end() ? 1.0f : it->second.volume;
}

void WebVideoPlayer::applyAudio() {
    if (m_element == 0 || m_phase != Phase::Ready)
        return;
    // The track unmuted last plays; track 0 until one is. Settings of tracks the film lacks wait.
    const std::uint16_t count = audioTrackCount();
    // If no unmuted track qualifies, track 0 is sent with its own mute setting, so muting every
    // track gives silence.
    std::uint16_t playing = 0;
    std::uint64_t latest = 0;
    for (const auto& [track, setting] : m_tracks)
        if (track < count && !setting.mute && setting.unmutedAt > latest) {
            playing = track;
            latest = setting.unmutedAt;
        }
    matineeVideoSetAudio(m_element, playing, directAudioMute(playing) ? 1 : 0, directAudioVolume(playing));
}

std::optional<double> WebVideoPlayer::seekToFrameMilliseconds() const {
    if (m_state.seekMs < 0.0)
        return std::nullopt;
    return m_state.seekMs;
}

// Uploads only when the element shows a picture that has not been sent yet, so a paused film costs
// no upload per frame.
void WebVideoPlayer::draw() {
    if (m_phase != Phase::Ready && m_phase != Phase::Loading)
        return;
    if (!m_uploads.shouldUpload(m_state.presented, m_state.state == 1))
        return;
    if (m_glTexture == 0)
        m_glTexture = matineeVideoTextureCreate();
    std::array<int, 2> size{};
    if (m_glTexture == 0 || matineeVideoUpload(m_element, m_glTexture, m_settings.maxFrameHeight, size.data()) == 0)
        return;
    // Published only after the upload succeeded; until then the renderer keeps the black pixel or
    // the last picture. The pixels are then cleared, as the GL texture replaces them.
    m_texture->gpuTexture = m_glTexture;
    m_texture->width = size[0];
    m_texture->height = size[1];
    m_texture->rgba.clear();
    ++m_texture->revision;
    // Counted from startLoad() and taken once per load, since unload() clears it.
    if (!m_loadToFirstFrameMs)
        m_loadToFirstFrameMs = emscripten_get_now() - m_loadStartedAt;
}

void WebVideoPlayer::onDisable() {
    // Stops where it is: activating it again resumes there.
    if (m_intent == Intent::Stopped)
        return;
    m_intent = Intent::Stopped;
    applyIntent();
}

// Polls first, so that draw() decides on the newest picture. The time step is not used, because
// the element keeps its own clock.
void WebVideoPlayer::tick(float /*dt*/) {
    poll();
    draw();
}

// A live player is left to its tick(); without this check it would be polled twice a frame.
void WebVideoPlayer::drawInactive() {
    if (isLive())
        return;
    poll();
    draw();
}

VideoPlayer& WebVideoPlayers::addVideoPlayer(engine::Object& object) {
    auto& player = object.addComponent<WebVideoPlayer>(m_settings);
    // Set after construction, since the component is built from its settings alone. The player
    // holds the roster weakly and the roster holds a plain pointer, which the destructor takes
    // out.
    player.m_roster = m_players;
    m_players->push_back(&player);
    return player;
}

void WebVideoPlayer::contextRestored() {
    // The old name belongs to the lost context: deleting it would reach nothing.
    m_glTexture = 0;
    if (m_texture->gpuTexture != 0)
        makeBlack(*m_texture);
    // A paused film presents no new picture, so without this reset draw() would take the current
    // one as sent and the screen would stay black.
    m_uploads.reset();
}

void WebVideoPlayers::contextRestored() {
    // Nothing called from this loop may create or destroy a player, since both change the roster
    // it walks.
    for (WebVideoPlayer* player : *m_players)
        player->contextRestored();
}

void WebVideoPlayers::drawInactive() {
    for (WebVideoPlayer* player : *m_players)
        player->drawInactive();
}

} // namespace platform::web
