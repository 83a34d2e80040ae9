#include "engine/rigid_body.hpp"

#include "engine/object.hpp"

namespace engine {

void RigidBody::addForce(const Vec3& force) {
    if (!isKinematic)
        m_force += force;
}

void RigidBody::integrate(float dt) {
    if (isKinematic) {
        m_force = Vec3(0.0f);
        return;
    }
    // Semi-implicit Euler: the new velocity moves the body, as fixed-step engines do.
    Vec3 acceleration = m_force / mass;
    if (useGravity)
        acceleration += kGravity;
    velocity += acceleration * dt;
    m_force = Vec3(0.0f);
    if (velocity != Vec3(0.0f))
        transform().setPosition(transform().position() + velocity * dt);
}

} // namespace engine
