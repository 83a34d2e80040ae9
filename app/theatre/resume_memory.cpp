/*
 * Samples the film player each frame and keeps the film's last position in the store's table of
 * positions. follow() takes the player's state into the members and write() puts those members
 * into the table, so follow() runs first while the player can still be read. write() decodes the
 * stored text afresh each time, as no table is held between calls.
 */
#include "theatre/resume_memory.hpp"

#include "engine/engine.hpp"
#include "engine/store.hpp"
#include "platform/video_player.hpp"

#include <cmath>
#include <string>

namespace app {

std::optional<std::int64_t> ResumeMemory::positionToKeep(double seconds, double lengthSeconds) {
    // The negated comparisons also turn away NaN. Of a 100-second film, 4.9 and 98.0 seconds give
    // none, while 97.9 gives 97900.
    if (!(lengthSeconds > 0.0) || !(seconds >= kLeastSeconds) || seconds >= lengthSeconds * kFinishedShare)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}

void ResumeMemory::remember() {
    follow();
    write();
}

void ResumeMemory::onFrame() {
    const bool wasPlaying = m_playing;
    follow();
    if (m_playing) {
        m_sinceWrite += engine().deltaTime();
        if (m_sinceWrite >= kWriteInterval)
            write();
    } else if (wasPlaying) {
        write();
    }
}

void ResumeMemory::onDestroy() {
    // The player may be gone before this behaviour: what it last showed is written.
    if (videoPlayer)
        follow();
    write();
}

void ResumeMemory::follow() {
    platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr)
        return;
    if (player->source() != m_source) {
        // Read before the new film's first frame: the old film's last sample is still where it was.
        write();
        m_source = player->source();
        m_film = filmIdentity(m_source);
        m_played = false;
        m_seconds = 0.0;
        m_length = 0.0;
    }
    m_playing = player->isPlaying();
    if (m_playing)
        m_played = true;
    // Once the film has played, it is sampled while paused too, so a seek made then reaches the
    // next write().
    if (!m_played)
        return;
    m_seconds = player->time();
    m_length = player->length();
}

void ResumeMemory::write() {
    // Restarted even when nothing gets written below, so onFrame() waits another full interval
    // before it tries again.
    m_sinceWrite = 0.0;
    if (!m_played || m_film.path.empty())
        return;
    engine::KeyValueStore& store = engine().store();
    ResumeTable table = ResumeTable::decode(store.getString(kResumeStoreKey));
    const std::optional<std::int64_t> keep = positionToKeep(m_seconds, m_length);
    if (keep) {
        // An unchanged position is skipped only at the front: further down, the film is put again
        // to become the most recent.
        if (table.find(m_film) == keep && !table.entries().empty() && table.entries().front().film == m_film)
            return;
        table.put(m_film, *keep);
    } else {
        if (!table.find(m_film))
            return;
        table.remove(m_film);
    }
    store.setString(kResumeStoreKey, table.encode());
}

std::optional<std::int64_t> rememberedPosition(const engine::KeyValueStore& store, const FilmIdentity& film) {
    return ResumeTable::decode(store.getString(kResumeStoreKey)).find(film);
}

void rememberFilmPositions(engine::Engine& engine) {
    for (ResumeMemory* memory : engine.findAll<ResumeMemory>())
        memory->remember();
}

} // namespace app
