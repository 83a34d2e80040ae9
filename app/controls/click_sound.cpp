#include "controls/click_sound.hpp"

#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"

#include <algorithm>

namespace app {

void ClickSound::playPop() {
    if (auto* source = object().getComponent<engine::AudioSource>())
        source->play();
}

void ClickSound::setVFXtpBtn(const std::string& current, const std::string& next) {
    (void)current;
    (void)next;
    registerButtons();
}

void ClickSound::onStart() {
    engine().keepAcrossScenes(object());
    registerButtons();
    if (m_sceneListener == 0)
        m_sceneListener = engine().sceneChanged().addListener(
            [this](const std::string& current, const std::string& next) { setVFXtpBtn(current, next); });
}

void ClickSound::onDestroy() {
    // The engine's event outlives this behaviour; a listener left behind would call a freed object.
    if (m_sceneListener != 0)
        engine().sceneChanged().removeListener(m_sceneListener);
    m_sceneListener = 0;
    for (auto& [button, id] : m_registered)
        if (button)
            button->onClick.removeListener(id);
    m_registered.clear();
}

void ClickSound::registerButtons() {
    // Buttons of the scene just replaced are gone; only kept ones stay registered.
    std::erase_if(m_registered, [](const auto& entry) { return !entry.first; });
    engine::Ref<ClickSound> self(this);
    for (engine::ui::Button* button : engine().findAll<engine::ui::Button>()) {
        // A button on a kept object is seen again at every scene change; one listener is enough.
        const bool known = std::any_of(m_registered.begin(), m_registered.end(),
                                       [button](const auto& entry) { return entry.first == button; });
        if (known)
            continue;
        const engine::ListenerId id = button->onClick.addListener([self] {
            if (ClickSound* sfx = self.get())
                sfx->playPop();
        });
        m_registered.emplace_back(engine::Ref<engine::ui::Button>(button), id);
    }
}

} // namespace app
