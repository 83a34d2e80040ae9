#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui/pointer_events.hpp"

namespace engine::ui {

class Graphic;

/// The tints of a selectable's visual states, read and written as a whole.
struct TransitionColours {
    Colour normal{1.0f};
    Colour highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Colour pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Colour selected{0.96f, 0.96f, 0.96f, 1.0f};
    Colour disabled{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies the state's colour.
    float multiplier = 1.0f;

    friend bool operator==(const TransitionColours&, const TransitionColours&) = default;
};

/// Visual states, most important first: a non-interactable control is Disabled whatever the pointer does.
enum class ControlState { Disabled, Pressed, Highlighted, Selected, Normal };

/// A control that the pointer can be on: tints its target graphic by its visual state. Pointer enter
/// and exit (from the gaze pointer or the event system) move it between Normal and Highlighted; press
/// and release between Pressed and the rest. Main thread only.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
public:
    /// The graphic to tint; the first graphic on the control's own object when not set.
    Ref<Graphic> targetGraphic;

    /// The transition colour set, as a whole.
    const TransitionColours& colours() const { return m_colours; }
    void setColours(const TransitionColours& colours);

    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable);
    /// Interactable, enabled and on an active object.
    bool isInteractable() const;

    /// Selected is set only by code (nothing selects a control on its own).
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool pointerInside() const { return m_pointerInside; }
    bool pressed() const { return m_pressed; }
    ControlState state() const;
    /// The tint of the current state, multiplier applied.
    Colour stateColour() const;
    /// The graphic that state tints go to, or null.
    Graphic* graphic() const;

    void onPointerEnter(PointerEvent& event) override;
    void onPointerExit(PointerEvent& event) override;
    void onPointerDown(PointerEvent& event) override;
    void onPointerUp(PointerEvent& event) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    void onAttached() override { applyTint(); }
    // Showing or hiding the control (or enabling it) moves it in and out of Disabled, so a control
    // built inside a hidden panel shows its normal tint as soon as the panel opens.
    void onEnable() override { applyTint(); }
    void onDisable() override { applyTint(); }
    /// Writes stateColour() into the target graphic's tint.
    void applyTint();

private:
    TransitionColours m_colours;
    bool m_interactable = true;
    bool m_selected = false;
    bool m_pointerInside = false;
    bool m_pressed = false;
};

} // namespace engine::ui
