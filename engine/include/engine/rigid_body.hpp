#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

/// A body moved by the physics step: velocity integrated from forces, no collision response. Moves its
/// object's world position. Main thread only.
class RigidBody : public Component {
public:
    /// Kilograms; positive.
    float mass = 1.0f;
    /// A kinematic body ignores forces and velocity; scripts move it.
    bool isKinematic = false;
    /// Off by default: nothing here rests on a floor.
    bool useGravity = false;
    /// Metres per second.
    Vec3 velocity{0.0f};

    /// A continuous force in newtons, applied over the next physics step and then cleared. Ignored by a
    /// kinematic body.
    void addForce(const Vec3& force);
    /// The forces added since the last physics step.
    const Vec3& pendingForce() const { return m_force; }

    static constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

private:
    friend class Physics;
    void integrate(float dt);
    Vec3 m_force{0.0f};
};

} // namespace engine
