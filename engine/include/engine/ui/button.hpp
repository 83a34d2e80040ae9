#pragma once

#include "engine/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

/// A selectable that calls its click listeners, in order, on every click while interactable.
class Button : public Selectable, public PointerClickHandler {
public:
    /// Listeners are copied with the button when its object is cloned.
    Event<> onClick;

    void onPointerClick(PointerEvent& event) override;
    /// Clicks from code, as a pointer would.
    void click();
};

} // namespace engine::ui
