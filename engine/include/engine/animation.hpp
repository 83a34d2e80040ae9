#pragma once

#include "engine/component.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A named clip: a length and a sampler that poses the animated object at a time.
struct AnimationClip {
    std::string name{};
    /// Seconds.
    float length = 0.0f;
    /// Poses `object` at `time` seconds into the clip; may be empty.
    std::function<void(Object& object, float time)> sample{};
};

/// Playback state of one clip of an Animation.
struct AnimationState {
    AnimationClip clip;
    /// Seconds into the clip.
    float time = 0.0f;
    /// 1 plays forwards, -1 backwards from `time`.
    float speed = 1.0f;
    bool playing = false;
    const std::string& name() const { return clip.name; }
    float length() const { return clip.length; }
};

/// Named clips played one at a time (one layer), advanced with the engine clock after onFrame. A clip
/// plays once: it ends at its far end in the direction of its speed, poses the object there, stops
/// and rewinds to 0. Main thread only.
class Animation : public Component, public Ticking {
public:
    void addClip(AnimationClip clip);
    /// The state of the clip `name`, or null.
    AnimationState* state(std::string_view name);
    /// Plays `name` from its current time, stopping the other clips; false if there is no such clip.
    bool play(std::string_view name);
    /// Plays the default clip: `defaultClip`, or the first clip when that is empty.
    bool play();
    void stop();
    bool isPlaying() const;

    /// Name of the default clip.
    std::string defaultClip;

    void tick(float dt) override;

private:
    std::vector<AnimationState> m_states;
};

} // namespace engine
