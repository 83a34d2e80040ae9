#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"

#include <memory>

namespace engine {
struct Texture;
}

namespace app {

/// Makes the button on its object a two-state switch: each click flips `toggled`, and the raw image on
/// the same object shows `on` or `off` by the flag from the toggle's next frame update. Other
/// behaviours read and write `toggled` directly. Main thread only.
class ToggleSwitch : public engine::Behaviour {
public:
    /// Picture while toggled.
    std::shared_ptr<engine::Texture> on;
    /// Picture while not toggled.
    std::shared_ptr<engine::Texture> off;
    /// The switch state; the scene sets its first value.
    bool toggled = false;

    /// Flips `toggled`; for a control the scene binds to it.
    void clicked();

protected:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    engine::ListenerId m_listener = 0;
};

} // namespace app
