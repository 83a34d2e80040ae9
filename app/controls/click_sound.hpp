#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
struct AudioClip;
}
namespace engine::ui {
class Button;
}

namespace app {

/// Gives every button a click sound: the audio source on its own object, started by a listener on each
/// active button's click, added when it starts and after every scene change. Survives scene changes
/// (it keeps its object). Each button gets one listener however many scene changes it survives.
/// Found by type by the seat behaviour and the hover buttons. Main thread only.
class ClickSound : public engine::Behaviour {
public:
    /// The clip that hover buttons take for their own audio source.
    std::shared_ptr<const engine::AudioClip> otherScenes;

    /// Starts (or restarts) the audio source on this object.
    void playPop();
    /// The scene-changed handler: registers the buttons now loaded. Both names are unused.
    void setVFXtpBtn(const std::string& current, const std::string& next);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void registerButtons();

    engine::ListenerId m_sceneListener = 0;
    // Buttons that carry our listener, with its id; entries of destroyed buttons are dropped.
    std::vector<std::pair<engine::Ref<engine::ui::Button>, engine::ListenerId>> m_registered;
};

} // namespace app
