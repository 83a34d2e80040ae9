#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::desktop {

/// Samples of the sounds the app asks for by name, made by the program itself: no sound files ship.
/// "click" (a 2 ms noise burst over a decaying 1.2 kHz tone), "hover" (a soft 30 ms tick) and "select"
/// (two rising notes); any other name gets a short blip. Mono, -1 to 1.
///
/// `length` is the clip's length in seconds as the engine knows it: the sound is cut (with a short fade)
/// or padded with silence to it, so a looping source repeats in step with the engine; 0 or less keeps
/// the sound's own length. The same arguments always give the same samples.
std::vector<float> synthesizeClip(std::string_view name, float length, int sampleRate);

/// Sums playing voices into interleaved stereo floats. A voice plays one clip from its start, once or
/// looping, at a gain that glides to a new value over kGainRampSeconds so that mute and volume changes
/// do not click. Not thread-safe: the SDL player calls it under its device lock. render() neither
/// allocates nor frees as long as the clips outlive the voices (the player keeps every clip it made).
class Mixer {
public:
    using Clip = std::shared_ptr<const std::vector<float>>;
    static constexpr float kGainRampSeconds = 0.005f;

    explicit Mixer(int sampleRate);

    /// Starts `clip` as voice `id`, replacing a voice with the same id. An empty clip plays nothing.
    void play(std::uint64_t id, Clip clip, float gain, bool loop);
    void stop(std::uint64_t id);
    void setGain(std::uint64_t id, float gain);
    void setLoop(std::uint64_t id, bool loop);
    bool playing(std::uint64_t id) const;
    std::size_t voiceCount() const { return m_voices.size(); }

    /// Writes `frames` stereo frames (2 floats each), clipped to -1..1; voices that reach their end go.
    void render(float* out, std::size_t frames);

private:
    struct Voice {
        std::uint64_t id;
        Clip clip;
        std::size_t position;
        float gain;
        float target;
        bool loop;
    };
    Voice* find(std::uint64_t id);

    std::vector<Voice> m_voices;
    float m_rampStep;
};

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
