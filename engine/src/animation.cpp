/*
 * Plays named clips on one object, keeping a state with its own time and speed for each. Starting
 * a clip marks its state as the one playing, and tick() then advances, samples and finally ends
 * it. Clips without a sample function still keep time.
 */
#include "engine/animation.hpp"

#include "engine/object.hpp"

namespace engine {

void Animation::addClip(AnimationClip clip) {
    // Replacing a clip keeps its state's time, speed and playing flag.
    if (AnimationState* existing = state(clip.name)) {
        existing->clip = std::move(clip);
        return;
    }
    m_states.push_back({std::move(clip)});
}

AnimationState* Animation::state(std::string_view name) {
    for (auto& s : m_states)
        if (s.clip.name == name)
            return &s;
    return nullptr;
}

bool Animation::play(std::string_view name) {
    AnimationState* target = state(name);
    if (target == nullptr)
        return false;
    // Times are left alone, so an interrupted clip resumes where it was.
    for (auto& s : m_states)
        s.playing = false;
    target->playing = true;
    if (target->clip.sample)
        target->clip.sample(object(), target->time);
    return true;
}

bool Animation::play() {
    if (!defaultClip.empty())
        return play(defaultClip);
    return !m_states.empty() && play(m_states.front().clip.name);
}

void Animation::stop() {
    for (auto& s : m_states)
        s.playing = false;
}

bool Animation::isPlaying() const {
    for (const auto& s : m_states)
        if (s.playing)
            return true;
    return false;
}

void Animation::tick(float dt) {
    for (auto& s : m_states) {
        if (!s.playing)
            continue;
        s.time += dt * s.speed;
        const bool ended = s.speed >= 0.0f ? s.time >= s.clip.length : s.time <= 0.0f;
        // With length 2, a time of 2.15 is sampled as 2; the rewind below is not sampled, so the
        // end pose stays.
        if (ended)
            s.time = s.speed >= 0.0f ? s.clip.length : 0.0f;
        if (s.clip.sample)
            s.clip.sample(object(), s.time);
        if (ended) {
            s.playing = false;
            s.time = 0.0f;
        }
    }
}

} // namespace engine
