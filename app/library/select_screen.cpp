/*
 * Runs a tile that scales up or down with focus and loads its scene when its button is clicked.
 * onStart records the rest and focus sizes, which onFrame then compares with the current scale to
 * decide whether a change starts. The scaling itself runs as a sequence across later frames.
 */
#include "library/select_screen.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "library/focus_growth.hpp"

namespace app {

void SelectScreen::onCreate() {
    if (scene == engine().activeSceneName())
        engine().destroy(object());
}

void SelectScreen::onStart() {
    // Both sizes come from the scale at this moment, so a scale set on the tile beforehand becomes
    // its rest size.
    originalSize = transform().localScale();
    animSize = originalSize * animScale;
    if (auto* button = object().getComponent<engine::ui::Button>()) {
        // A clone's button arrives with the original's listener, which would load the original's scene.
        if (m_listener != 0)
            button->onClick.removeListener(m_listener);
        // The listener holds a Ref instead of `this`, so a click that arrives after the tile is
        // gone does nothing.
        m_listener = button->onClick.addListener([self = engine::Ref<SelectScreen>(this)] {
            if (SelectScreen* tile = self.get())
                tile->loadScene();
        });
    }
}

void SelectScreen::onFrame() {
    switch (focusChange(object(), originalSize, animSize)) {
    case FocusChange::Grow:
        startSequence(scaleAnimation(object().ref(), animate, true));
        break;
    case FocusChange::Return:
        // With the default animate of 0.5 the return takes 0.25 seconds.
        startSequence(scaleAnimation(object().ref(), animate * 0.5f, false));
        break;
    case FocusChange::None:
        break;
    }
}

void SelectScreen::onDestroy() {
    if (auto* button = object().getComponent<engine::ui::Button>(); button != nullptr && m_listener != 0)
        button->onClick.removeListener(m_listener);
    m_listener = 0;
}

engine::Sequence SelectScreen::scaleAnimation(engine::Ref<engine::Object> objectToScale, float time,
                                              bool sizeConstraint) {
    return scaleOverTime(std::move(objectToScale), sizeConstraint ? animSize : originalSize, time);
}

void SelectScreen::loadScene() {
    engine().load(scene);
}

} // namespace app
