#pragma once

#include "engine/behaviour.hpp"

namespace app {

/// Pushes the non-kinematic rigid bodies whose colliders stay inside this object's trigger, once per
/// physics step, along a forward direction. Main thread only.
class Wind : public engine::Behaviour {
public:
    /// Scales the value given to setIntensity.
    float IntensityFactor = 0.01f;
    /// Push along each body's own forward instead of the wind's.
    bool UseHitCollidersForwardVectorForWindDir = false;

    /// The force's magnitude becomes IntensityFactor × i newtons.
    void setIntensity(float i) { intensity = IntensityFactor * i; }

protected:
    void onTriggerStay(engine::Collider& other) override;

private:
    float intensity = 0.0f;
};

} // namespace app
