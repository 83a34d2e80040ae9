#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"

namespace app {

/// Mouse look for the view camera on a desktop while the cursor is locked, turning it as the desktop
/// shell turns its head (engine::turnLook); releasing left Alt frees or locks the cursor. Main thread
/// only.
class MouseLook : public engine::Behaviour {
protected:
    void onStart() override;
    void onFrame() override;

private:
    // The axes as they read at start; never updated afterwards.
    engine::Vec2 m_previousMousePosition{0.0f};
};

} // namespace app
