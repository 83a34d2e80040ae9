#pragma once

#include "platform/shared/sound_sources.hpp"

#include <map>
#include <string>
#include <utility>

namespace engine {
class Engine;
}

namespace platform::web {

/// Makes the engine's audio sources audible through Web Audio, with the same synthesised clips as the
/// desktop (platform::shared::synthesizeClip), each handed to the page once. update() follows the
/// sources once per frame after Engine::step (platform::shared::SoundSources). Without Web Audio it
/// says so once in the log and stays silent. Browsers keep the audio suspended until the first tap.
/// Main thread only; must be destroyed before the engine.
class WebSoundPlayer {
public:
    static constexpr int kSampleRate = 48000;

    explicit WebSoundPlayer(engine::Engine& engine);
    void update();
    bool hasAudio() const { return m_audio; }

private:
    int clipFor(const std::string& name, float length);

    shared::SoundSources m_sources;
    std::map<std::pair<std::string, float>, int> m_clips;
    bool m_audio;
};

} // namespace platform::web
