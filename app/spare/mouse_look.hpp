#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"

namespace app {

/// Mouse look for the view camera on a desktop while the cursor is locked; releasing left Alt frees
/// or locks the cursor. Main thread only.
class MouseLook : public engine::Behaviour {
public:
    /// Degrees of turn per unit of the "Pointer X" / "Pointer Y" axes.
    static constexpr float kMouseDeltaFactor = 5.0f;

protected:
    void onStart() override;
    void onFrame() override;

private:
    // The axes as they read at start; never updated afterwards.
    engine::Vec2 m_previousMousePosition{0.0f};
};

} // namespace app
