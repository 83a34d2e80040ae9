/*
 * Turns a left click into onClick, but only while the button is interactable.
 */
#include "engine/ui/button.hpp"

namespace engine::ui {

void Button::onPointerClick(PointerEvent& event) {
    if (event.button != PointerButton::Left)
        return;
    click();
}

void Button::click() {
    if (!isInteractable())
        return;
    onClick.invoke();
}

} // namespace engine::ui
