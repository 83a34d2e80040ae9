#pragma once

#include "engine/component.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// A sound: a name or path for the backend to load, and its length.
struct AudioClip {
    std::string name{};
    /// Seconds.
    float length = 0.0f;
};

/// Plays one clip; the backend makes it audible by watching playCount() and time(). Main thread only.
class AudioSource : public Component, public Ticking {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool mute = false;
    /// 0 to 1.
    float volume = 1.0f;

    /// Starts the clip from its beginning, also while it is playing. Without a clip nothing plays.
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    /// Seconds into the clip.
    float time() const { return m_time; }
    /// Counts the starts, so that a restart is visible to a backend.
    std::uint64_t playCount() const { return m_playCount; }

    void tick(float dt) override;

private:
    bool m_playing = false;
    float m_time = 0.0f;
    std::uint64_t m_playCount = 0;
};

} // namespace engine
