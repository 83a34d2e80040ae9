/*
 * Turns each trigger-stay callback into one force on the other collider's body; the force stays
 * zero until setIntensity has stored a magnitude.
 */
#include "scenery/wind.hpp"

#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "engine/rigid_body.hpp"

namespace app {

void Wind::onTriggerStay(engine::Collider& other) {
    auto* body = other.object().getComponent<engine::RigidBody>();
    if (body == nullptr || body->isKinematic)
        return;
    const engine::Vec3 direction =
        alongBodyForward ? body->transform().forward() : transform().forward();
    body->addForce(direction * m_intensity);
}

} // namespace app
