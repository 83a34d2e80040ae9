#pragma once

#include "platform/shared/sound_synth.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::desktop {

/// Options of the sound player.
struct SoundOptions {
    /// Open an SDL audio device; false renders only when render() is called (tests, offline use).
    bool openDevice = true;
    int sampleRate = 48000;
};

/// Makes the engine's audio sources audible through SDL audio (float32, stereo, 48 kHz). Once per frame,
/// after Engine::step, update() looks at every enabled AudioSource on an active object: a change of its
/// playCount() starts its clip from the beginning (a restart cuts the previous start), isPlaying()
/// turning false stops it, and mute and volume set its gain. A source that goes away (destroyed,
/// disabled, its object deactivated) falls silent. A clip shorter than the frame that started it is
/// heard whole even though the source already reads as stopped.
///
/// When no audio device opens (no sound card, SDL_AUDIODRIVER naming no usable driver), the player says
/// so once in the engine's log and stays silent. The mixing runs on SDL's audio thread; update() hands
/// it the changes under SDL_LockAudioDevice, so the audio thread waits at most for that short handoff.
/// Main thread only, besides that callback. Must be destroyed before the engine.
class SoundPlayer {
public:
    /// `engine` must outlive the player.
    explicit SoundPlayer(engine::Engine& engine, SoundOptions options = {});
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// Follows the sources; call once per frame after Engine::step.
    void update();
    /// True while an SDL audio device is open and playing.
    bool hasDevice() const;
    /// Mixes `frames` stereo frames into `out` now; for tests and offline rendering. With a device
    /// open, those samples are taken from what the device would have played.
    void render(float* out, std::size_t frames);
    /// Voices sounding now (or waiting to be rendered, offline).
    std::size_t playingVoices() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::desktop
