/*
 * Tracks whether a control is usable, pressed, under the pointer or selected, and tints its
 * graphic to match. Pointer handlers and setters change a flag and then call applyTint(), which
 * derives the colour through state() and stateColour(). Code that changes one of these flags must
 * call applyTint() as well, or the old colour stays.
 */
#include "engine/ui/selectable.hpp"

#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"

#include <algorithm>

namespace engine::ui {

void Selectable::setColours(const TransitionColours& colours) {
    m_colours = colours;
    applyTint();
}

void Selectable::setInteractable(bool interactable) {
    m_interactable = interactable;
    // A press does not survive disabling, so enabling the control again cannot show it as still
    // held.
    if (!interactable)
        m_pressed = false;
    applyTint();
}

bool Selectable::isInteractable() const {
    return m_interactable && ownerOrNull() != nullptr && isLive();
}

void Selectable::setSelected(bool selected) {
    m_selected = selected;
    applyTint();
}

// The order of the tests is the priority: a selected control under the pointer shows as
// highlighted, and a held one stays pressed after the pointer leaves.
ControlState Selectable::state() const {
    if (!isInteractable())
        return ControlState::Disabled;
    if (m_pressed)
        return ControlState::Pressed;
    if (m_pointerInside)
        return ControlState::Highlighted;
    if (m_selected)
        return ControlState::Selected;
    return ControlState::Normal;
}

Colour Selectable::stateColour() const {
    Colour c = m_colours.normal;
    switch (state()) {
    case ControlState::Disabled:
        c = m_colours.disabled;
        break;
    case ControlState::Pressed:
        c = m_colours.pressed;
        break;
    case ControlState::Highlighted:
        c = m_colours.highlighted;
        break;
    case ControlState::Selected:
        c = m_colours.selected;
        break;
    case ControlState::Normal:
        break;
    }
    // A multiplier above 1 can overshoot: 0.8 times 1.5 is 1.2, held at 1.
    return glm::clamp(c * m_colours.multiplier, Colour(0.0f), Colour(1.0f));
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get())
        return g;
    const Object* owner = ownerOrNull();
    return owner ? owner->getComponent<Graphic>() : nullptr;
}

void Selectable::applyTint() {
    // Setters may be called before the control has an owner; the flags are kept and the tint is
    // left for later.
    if (ownerOrNull() == nullptr)
        return;
    if (Graphic* g = graphic())
        g->setTint(stateColour());
}

void Selectable::onPointerEnter(PointerEvent&) {
    // Recorded even while disabled, so the highlight is right once the control is enabled again.
    m_pointerInside = true;
    applyTint();
}

void Selectable::onPointerExit(PointerEvent&) {
    m_pointerInside = false;
    applyTint();
}

void Selectable::onPointerDown(PointerEvent& event) {
    if (!isInteractable() || event.button != PointerButton::Left)
        return;
    m_pressed = true;
    applyTint();
}

void Selectable::onPointerUp(PointerEvent& event) {
    // Interactability is not asked for here, so a control disabled during a press is still
    // released.
    if (event.button != PointerButton::Left)
        return;
    m_pressed = false;
    applyTint();
}

} // namespace engine::ui
