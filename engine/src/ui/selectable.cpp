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
    if (!interactable)
        m_pressed = false;
    applyTint();
}

bool Selectable::isInteractable() const {
    return m_interactable && ownerOrNull() != nullptr && isActiveAndEnabled();
}

void Selectable::setSelected(bool selected) {
    m_selected = selected;
    applyTint();
}

SelectionState Selectable::state() const {
    if (!isInteractable())
        return SelectionState::Disabled;
    if (m_pressed)
        return SelectionState::Pressed;
    if (m_pointerInside)
        return SelectionState::Highlighted;
    if (m_selected)
        return SelectionState::Selected;
    return SelectionState::Normal;
}

Colour Selectable::stateColour() const {
    Colour c = m_colours.normal;
    switch (state()) {
    case SelectionState::Disabled:
        c = m_colours.disabled;
        break;
    case SelectionState::Pressed:
        c = m_colours.pressed;
        break;
    case SelectionState::Highlighted:
        c = m_colours.highlighted;
        break;
    case SelectionState::Selected:
        c = m_colours.selected;
        break;
    case SelectionState::Normal:
        break;
    }
    return glm::clamp(c * m_colours.multiplier, Colour(0.0f), Colour(1.0f));
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get())
        return g;
    const Object* owner = ownerOrNull();
    return owner ? owner->getComponent<Graphic>() : nullptr;
}

void Selectable::applyTint() {
    if (ownerOrNull() == nullptr)
        return;
    if (Graphic* g = graphic())
        g->setTint(stateColour());
}

void Selectable::onPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    applyTint();
}

void Selectable::onPointerExit(PointerEventData&) {
    m_pointerInside = false;
    applyTint();
}

void Selectable::onPointerDown(PointerEventData& event) {
    if (!isInteractable() || event.button != PointerButton::Left)
        return;
    m_pressed = true;
    applyTint();
}

void Selectable::onPointerUp(PointerEventData& event) {
    if (event.button != PointerButton::Left)
        return;
    m_pressed = false;
    applyTint();
}

} // namespace engine::ui
