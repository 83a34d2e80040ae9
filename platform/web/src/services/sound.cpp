// The engine's audio sources through Web Audio, with the clips the program makes itself.
#include "platform/web/sound.hpp"

#include "engine/engine.hpp"
#include "platform/shared/sound_synth.hpp"

#include <vector>

extern "C" {
int matinee_sound_init(int sampleRate);
void matinee_sound_clip(int id, const float* samples, int count, int rate);
void matinee_sound_play(double voice, int clip, float gain, int loop);
void matinee_sound_stop(double voice);
void matinee_sound_gain(double voice, float gain, int loop);
}

namespace platform::web {

WebSoundPlayer::WebSoundPlayer(engine::Engine& engine)
    : m_sources(engine), m_audio(matinee_sound_init(kSampleRate) != 0) {
    if (!m_audio)
        engine.log().info("sound: the browser has no Web Audio; staying silent");
}

int WebSoundPlayer::clipFor(const std::string& name, float length) {
    const auto key = std::make_pair(name, length);
    if (auto it = m_clips.find(key); it != m_clips.end())
        return it->second;
    const int id = static_cast<int>(m_clips.size()) + 1;
    const std::vector<float> samples = shared::synthesizeClip(name, length, kSampleRate);
    matinee_sound_clip(id, samples.data(), static_cast<int>(samples.size()), kSampleRate);
    m_clips.emplace(key, id);
    return id;
}

void WebSoundPlayer::update() {
    const shared::SoundChanges changes = m_sources.follow();
    if (!m_audio)
        return;
    // Voice numbers pass as doubles, which hold every count a session reaches exactly.
    for (std::uint64_t voice : changes.stops)
        matinee_sound_stop(static_cast<double>(voice));
    for (const shared::SoundChanges::Start& start : changes.starts)
        matinee_sound_play(static_cast<double>(start.voice), clipFor(start.clipName, start.clipLength), start.gain,
                           start.loop ? 1 : 0);
    for (const auto& [voice, gain] : changes.gains)
        matinee_sound_gain(static_cast<double>(voice), gain, -1);
    for (const auto& [voice, loop] : changes.loops)
        matinee_sound_gain(static_cast<double>(voice), -1.0f, loop ? 1 : 0);
}

} // namespace platform::web
