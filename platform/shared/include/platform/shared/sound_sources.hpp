#pragma once

#include "engine/audio.hpp"
#include "engine/ref.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::shared {

/// What the voices of a player must do after a frame, in this order: stop, start, change gain and
/// looping. Voices are numbered by the follower and never reused.
struct SoundChanges {
    struct Start {
        std::uint64_t voice;
        std::string clipName;
        float clipLength;
        float gain;
        bool loop;
    };
    std::vector<std::uint64_t> stops;
    std::vector<Start> starts;
    std::vector<std::pair<std::uint64_t, float>> gains;
    std::vector<std::pair<std::uint64_t, bool>> loops;

    bool empty() const { return stops.empty() && starts.empty() && gains.empty() && loops.empty(); }
};

/// Follows the engine's audio sources for a sound player, once per frame after Engine::step: every
/// enabled AudioSource on an active object, a change of its playCount() starts its clip from the
/// beginning (a restart cuts the previous start), isPlaying() turning false stops it, mute and volume set
/// its gain. A source that goes away (destroyed, disabled, its object deactivated) falls silent. A clip
/// shorter than the frame that started it is heard whole even though the source already reads as
/// stopped. Main thread only; `engine` must outlive the follower.
class SoundSources {
public:
    explicit SoundSources(engine::Engine& engine) : m_engine(engine) {}

    SoundChanges follow();

private:
    struct Tracked {
        engine::Ref<engine::AudioSource> ref;
        std::uint64_t playCount = 0;
        std::uint64_t voice = 0; // 0: none
        // Started by a source that had already run out within its frame: it plays to its end.
        bool freeRunning = false;
        float gain = 1.0f;
        bool loop = false;
        std::uint64_t seenAt = 0;
    };

    engine::Engine& m_engine;
    std::unordered_map<const engine::AudioSource*, Tracked> m_tracked;
    std::uint64_t m_nextVoice = 1;
    std::uint64_t m_pass = 0;
};

} // namespace platform::shared
