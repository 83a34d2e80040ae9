/*
 * Keeps a playback clock for a clip, without producing sound itself.
 */
#include "engine/audio.hpp"

#include <cmath>

namespace engine {

void AudioSource::play() {
    if (!clip)
        return;
    m_playing = true;
    m_time = 0.0f;
    ++m_playCount;
}

void AudioSource::stop() {
    m_playing = false;
    m_time = 0.0f;
}

void AudioSource::tick(float dt) {
    if (!m_playing)
        return;
    if (!clip) {
        stop();
        return;
    }
    m_time += dt;
    if (m_time < clip->length)
        return;
    // The overshoot carries into the next round: length 2 and time 2.5 continue at 0.5.
    if (loop && clip->length > 0.0f)
        m_time = std::fmod(m_time, clip->length);
    else
        stop();
}

} // namespace engine
