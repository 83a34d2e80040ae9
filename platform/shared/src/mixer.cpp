// Sums the playing interface sounds into the stereo stream the audio device asks for.
// Limitations: mono voices, centred; a hard clip at full scale. Depends on nothing.
#include "platform/shared/sound_synth.hpp"

#include <algorithm>
#include <cmath>

namespace platform::shared {

Mixer::Mixer(int sampleRate)
    : m_rampStep(1.0f / std::max(1.0f, kGainRampSeconds * static_cast<float>(sampleRate))) {
    // Room for every interface sound at once; play() grows it on the main thread if ever needed.
    m_voices.reserve(64);
}

Mixer::Voice* Mixer::find(std::uint64_t id) {
    for (Voice& voice : m_voices)
        if (voice.id == id)
            return &voice;
    return nullptr;
}

void Mixer::play(std::uint64_t id, Clip clip, float gain, bool loop) {
    stop(id);
    if (!clip || clip->empty())
        return;
    // A start is at full level at once: ramping it in would blunt the click's attack.
    m_voices.push_back({id, std::move(clip), 0, gain, gain, loop});
}

void Mixer::stop(std::uint64_t id) {
    std::erase_if(m_voices, [id](const Voice& voice) { return voice.id == id; });
}

void Mixer::setGain(std::uint64_t id, float gain) {
    if (Voice* voice = find(id))
        voice->target = gain;
}

void Mixer::setLoop(std::uint64_t id, bool loop) {
    if (Voice* voice = find(id))
        voice->loop = loop;
}

bool Mixer::playing(std::uint64_t id) const {
    return std::any_of(m_voices.begin(), m_voices.end(), [id](const Voice& voice) { return voice.id == id; });
}

void Mixer::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& voice : m_voices) {
        const std::vector<float>& samples = *voice.clip;
        for (std::size_t f = 0; f < frames; ++f) {
            if (voice.position >= samples.size()) {
                if (!voice.loop)
                    break;
                voice.position = 0;
            }
            if (voice.gain != voice.target) {
                const float delta = voice.target - voice.gain;
                voice.gain = std::abs(delta) <= m_rampStep ? voice.target
                                                           : voice.gain + std::copysign(m_rampStep, delta);
            }
            const float sample = samples[voice.position++] * voice.gain;
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
        }
    }
    std::erase_if(m_voices,
                  [](const Voice& voice) { return !voice.loop && voice.position >= voice.clip->size(); });
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace platform::shared
