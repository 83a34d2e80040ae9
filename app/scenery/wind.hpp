#pragma once

#include "engine/behaviour.hpp"

namespace app {

/// Pushes the non-kinematic rigid bodies whose colliders stay inside this object's trigger, once per
/// physics step, along a forward direction. Main thread only.
class Wind : public engine::Behaviour {
public:
    /// Scales the value given to setIntensity.
    float intensityFactor = 0.01f;
    /// Push along each body's own forward instead of the wind's.
    bool alongBodyForward = false;

    /// The force's magnitude becomes intensityFactor × i newtons.
    void setIntensity(float i) { m_intensity = intensityFactor * i; }

protected:
    void onTriggerStay(engine::Collider& other) override;

private:
    float m_intensity = 0.0f;
};

} // namespace app
