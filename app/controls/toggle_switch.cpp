#include "controls/toggle_switch.hpp"

#include "engine/engine.hpp"
#include "engine/ref.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"

namespace app {

void ToggleSwitch::clicked() {
    toggled = !toggled;
}

void ToggleSwitch::onStart() {
    auto* button = object().getComponent<engine::ui::Button>();
    if (button == nullptr)
        return;
    // A clone's button arrives with the original's listener copied (and our id with it); that one
    // would flip the original, so it goes before ours is added.
    if (m_listener != 0)
        button->onClick.removeListener(m_listener);
    engine::Ref<ToggleSwitch> self(this);
    m_listener = button->onClick.addListener([self] {
        if (ToggleSwitch* toggle = self.get())
            toggle->toggled = !toggle->toggled;
    });
}

void ToggleSwitch::onFrame() {
    if (auto* picture = object().getComponent<engine::ui::RawImage>())
        picture->texture = toggled ? on : off;
}

void ToggleSwitch::onDestroy() {
    if (auto* button = object().getComponent<engine::ui::Button>(); button != nullptr && m_listener != 0)
        button->onClick.removeListener(m_listener);
    m_listener = 0;
}

} // namespace app
