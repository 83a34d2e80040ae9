#pragma once

#include "engine/behaviour.hpp"

namespace app {

/// Turns its object each frame toward a yaw relative to its parent, at a speed that grows by the
/// remaining angle up to `angularSpeed`. Main thread only.
class SetYRotationWithinRange : public engine::Behaviour {
public:
    /// Largest speed, in interpolation fraction per second; 0 never moves.
    float angularSpeed = 0.0f;

    /// Degrees about the vertical axis, relative to the parent's rotation.
    void setYTargetRotation(float v) { m_targetYRotation = v; }

protected:
    void onFrame() override;

private:
    float m_targetYRotation = 0.0f;
    float m_currentAngularSpeed = 0.0f;
};

} // namespace app
