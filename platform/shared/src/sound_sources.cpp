// Which voices a sound player starts and stops for the engine's audio sources, whatever plays them.
#include "platform/shared/sound_sources.hpp"

#include "engine/engine.hpp"

#include <algorithm>

namespace platform::shared {

namespace {

float gainOf(const engine::AudioSource& source) {
    return source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
}

} // namespace

SoundChanges SoundSources::follow() {
    ++m_pass;
    const float frameStep = m_engine.deltaTime();
    SoundChanges changes;
    auto stopVoice = [&](Tracked& entry) {
        if (entry.voice != 0)
            changes.stops.push_back(entry.voice);
        entry.voice = 0;
    };

    for (engine::AudioSource* source : m_engine.findAll<engine::AudioSource>()) {
        if (!source->isLive())
            continue;
        auto [it, added] = m_tracked.try_emplace(source);
        Tracked& entry = it->second;
        if (entry.ref.get() != source) {
            // New, or a new source where a destroyed one lived.
            stopVoice(entry);
            entry = Tracked{};
            entry.ref = source;
        }
        entry.seenAt = m_pass;

        const bool started = source->playCount() != entry.playCount;
        entry.playCount = source->playCount();
        const float gain = gainOf(*source);
        if (started && source->clip) {
            // Stopped already, yet started this frame: either the clip was shorter than the frame
            // and ran out, which is heard whole, or the code stopped it on purpose.
            const bool ranOut = !source->isPlaying() && source->clip->length <= frameStep;
            stopVoice(entry);
            if (source->isPlaying() || ranOut) {
                entry.voice = m_nextVoice++;
                entry.freeRunning = ranOut;
                entry.gain = gain;
                entry.loop = source->loop;
                changes.starts.push_back(
                    {entry.voice, source->clip->name, source->clip->length, gain, source->loop});
            }
            continue;
        }
        if (entry.voice == 0)
            continue;
        if (!source->isPlaying() && !entry.freeRunning) {
            stopVoice(entry);
            continue;
        }
        if (gain != entry.gain)
            changes.gains.emplace_back(entry.voice, entry.gain = gain);
        if (source->loop != entry.loop)
            changes.loops.emplace_back(entry.voice, entry.loop = source->loop);
    }
    for (auto it = m_tracked.begin(); it != m_tracked.end();) {
        if (it->second.seenAt == m_pass) {
            ++it;
            continue;
        }
        stopVoice(it->second);
        it = m_tracked.erase(it);
    }
    return changes;
}

} // namespace platform::shared
