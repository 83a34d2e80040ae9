#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::shared {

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
/// do not click. Not thread-safe: a player calls it under its own lock, or on its one thread. render() neither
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

} // namespace platform::shared
