// The engine's audio sources through Web Audio, with the clips the program makes itself.
#include "platform/web/sound.hpp"

#include "engine/engine.hpp"
#include "platform/shared/sound_synth.hpp"

#include <vector>

extern "C" {
int matineeSoundInit(int sampleRate);
void matineeSoundClip(int id, const float* samples, int count, int rate);
void matineeSoundPlay(double voice, int clip, float gain, int loop);
void matineeSoundStop(double voice);
void matineeSoundGain(double voice, float gain, int loop);
}

namespace platform::web {

WebSoundPlayer::WebSoundPlayer(engine::Engine& engine)
    : m_sources(engine), m_audio(matineeSoundInit(kSampleRate) != 0) {
    if (!m_audio)
        engine.log().info("sound: the browser has no Web Audio; staying silent");
}

// Makes a clip the first time a name and length are asked for together, hands its samples to the
// page, and afterwards returns the same number. The same name with another length is another clip.
int WebSoundPlayer::clipFor(const std::string& name, float length) {
    const auto key = std::make_pair(name, length);
    if (auto it = m_clips.find(key); it != m_clips.end())
        return it->second;
    // Numbers start at 1 and follow the size of the map, so they stay unique only while no entry
    // is removed.
    const int id = static_cast<int>(m_clips.size()) + 1;
    const std::vector<float> samples = shared::synthesizeClip(name, length, kSampleRate);
    matineeSoundClip(id, samples.data(), static_cast<int>(samples.size()), kSampleRate);
    m_clips.emplace(key, id);
    return id;
}

void WebSoundPlayer::update() {
    // Called even when there is no audio, so the sources are still followed; only the calls to the
    // page are left out.
    const shared::SoundChanges changes = m_sources.follow();
    if (!m_audio)
        return;
    // Voice numbers pass as doubles, which hold every count a session reaches exactly.
    for (std::uint64_t voice : changes.stops)
        matineeSoundStop(static_cast<double>(voice));
    // Starts come after the stops and before the gain and loop changes. The first start of a clip
    // also synthesizes it, within this frame.
    for (const shared::SoundChanges::Start& start : changes.starts)
        matineeSoundPlay(static_cast<double>(start.voice), clipFor(start.clipName, start.clipLength), start.gain,
                           start.loop ? 1 : 0);
    // Gain and loop share one page function. The value -1 fills the place of the one that has not
    // changed, so each loop passes on only its own setting.
    for (const auto& [voice, gain] : changes.gains)
        matineeSoundGain(static_cast<double>(voice), gain, -1);
    for (const auto& [voice, loop] : changes.loops)
        matineeSoundGain(static_cast<double>(voice), -1.0f, loop ? 1 : 0);
}

} // namespace platform::web
