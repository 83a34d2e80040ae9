#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {
class Object;
}

namespace app {

/// Keeps its object turned, slowly, about the vertical axis toward the view camera: its forward
/// points from the camera to it, so a panel stays readable. Main thread only.
class TurnTowardViewer : public engine::Behaviour {
public:
    /// Fraction of the remaining turn made per second of frame time.
    static constexpr float kTurnRate = 0.1f;

    /// The view camera's object, refreshed every frame.
    engine::Ref<engine::Object> target;
    /// Follow the camera's heading instead of the direction to it.
    bool freezeX = false;
    /// Applied after the turn toward the camera.
    engine::Quat offset = engine::identityRotation();

protected:
    void onStart() override;
    void onFrame() override;

private:
    engine::Vec3 m_targetPoint{0.0f};
    engine::Quat m_targetRotation = engine::identityRotation();
};

} // namespace app
