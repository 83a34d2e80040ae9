#include "scenery/turn_toward_viewer.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <cmath>

namespace app {

namespace {

// Below this a horizontal direction has no heading (the camera straight above or below, or looking
// straight up or down); the last target is kept rather than a rotation made of a zero vector.
constexpr float kNoHeading = 1e-6f;

} // namespace

void TurnTowardViewer::onStart() {
    if (engine::Camera* camera = engine().viewCamera())
        target = &camera->object();
}

void TurnTowardViewer::onFrame() {
    engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return;
    target = &camera->object();
    const engine::Vec3 eye = camera->transform().position();
    const engine::Vec3 own = transform().position();
    m_targetPoint = {eye.x - own.x, 0.0f, eye.z - own.z};

    engine::Vec3 heading = -m_targetPoint;
    if (freezeX) {
        const engine::Vec3 look = camera->transform().forward();
        heading = {look.x, 0.0f, look.z};
    }
    if (glm::dot(heading, heading) > kNoHeading)
        m_targetRotation = glm::quatLookAtLH(glm::normalize(heading), engine::kUp) * offset;
    const float fraction = glm::clamp(engine().deltaTime() * kTurnRate, 0.0f, 1.0f);
    transform().setRotation(glm::normalize(glm::slerp(transform().rotation(), m_targetRotation, fraction)));
}

} // namespace app
