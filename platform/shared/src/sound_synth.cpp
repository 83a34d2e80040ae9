// The app's interface sounds, synthesised at startup instead of loaded from files.
// Limitations: a fixed set of names; everything else is the same blip. Depends on nothing.
#include "platform/shared/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform::shared {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

std::size_t samplesFor(double seconds, int rate) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * rate));
}

// A fixed-seed generator: the click's noise must be the same on every run and every machine.
class Noise {
public:
    float next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(static_cast<double>(m_state >> 40) / double(1ull << 23) - 1.0);
    }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

std::vector<float> click(int rate) {
    std::vector<float> out(samplesFor(0.06, rate));
    Noise noise;
    const std::size_t burst = samplesFor(0.002, rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double sample = 0.45 * std::exp(-t / 0.012) * std::sin(kTau * 1200.0 * t);
        if (i < burst)
            sample += 0.5 * (1.0 - static_cast<double>(i) / burst) * noise.next();
        out[i] = static_cast<float>(sample);
    }
    return out;
}

// Soft: a short Hann-windowed tone, no sharp edge anywhere.
std::vector<float> hover(int rate) {
    std::vector<float> out(samplesFor(0.03, rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double window = 0.5 - 0.5 * std::cos(kTau * static_cast<double>(i) / (out.size() - 1));
        out[i] = static_cast<float>(0.18 * window * std::sin(kTau * 2000.0 * t));
    }
    return out;
}

void addNote(std::vector<float>& out, int rate, double start, double frequency, double amplitude) {
    const std::size_t first = samplesFor(start, rate);
    const std::size_t attack = samplesFor(0.004, rate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double rise = attack > 0 ? std::min(1.0, static_cast<double>(i - first) / attack) : 1.0;
        out[i] += static_cast<float>(amplitude * rise * std::exp(-t / 0.05) * std::sin(kTau * frequency * t));
    }
}

std::vector<float> select(int rate) {
    std::vector<float> out(samplesFor(0.18, rate));
    addNote(out, rate, 0.0, 660.0, 0.3);
    addNote(out, rate, 0.07, 990.0, 0.3);
    return out;
}

std::vector<float> blip(int rate) {
    std::vector<float> out(samplesFor(0.06, rate));
    addNote(out, rate, 0.0, 880.0, 0.25);
    return out;
}

} // namespace

std::vector<float> synthesizeClip(std::string_view name, float length, int sampleRate) {
    if (sampleRate <= 0)
        return {};
    std::vector<float> out = name == "click"    ? click(sampleRate)
                             : name == "hover"  ? hover(sampleRate)
                             : name == "select" ? select(sampleRate)
                                                : blip(sampleRate);
    if (length <= 0.0f)
        return out;
    const std::size_t wanted = samplesFor(length, sampleRate);
    if (wanted < out.size()) {
        // Cut short: fade the last few milliseconds so the cut does not pop.
        const std::size_t fade = std::min(wanted, samplesFor(0.003, sampleRate));
        for (std::size_t i = 0; i < fade; ++i)
            out[wanted - fade + i] *= static_cast<float>(fade - i) / static_cast<float>(fade + 1);
    }
    out.resize(wanted, 0.0f);
    return out;
}

} // namespace platform::shared
