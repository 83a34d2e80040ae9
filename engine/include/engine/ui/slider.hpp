#pragma once

#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/selectable.hpp"

#include <optional>

namespace engine::ui {

/// A value between a minimum and a maximum, set by dragging along its rectangle from left (minimum) to
/// right (maximum). It handles drags and presses, not clicks. Main thread only.
class Slider : public Selectable, public DragHandler {
public:
    /// Fired with the new value whenever the value changes (by a drag or by setValue).
    Event<float> onValueChanged;
    /// Stretched from the left edge to the value; its anchors are written by the slider.
    Ref<UiRect> fillArea;
    /// Pinned at the value; its anchors are written by the slider.
    Ref<UiRect> handleArea;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    /// The value is clamped into the new range (and onValueChanged fires if that moves it).
    void setMinValue(float min);
    void setMaxValue(float max);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void setWholeNumbers(bool whole);

    float value() const { return m_value; }
    /// Clamped to the range, rounded when wholeNumbers; fires onValueChanged if the value changed.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    /// The value as a fraction of the range, 0 to 1 (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    /// The value for a point in the slider's local space: its left edge is the minimum, its right
    /// edge the maximum, clamped beyond them.
    float valueAtLocalPoint(const Vec2& local) const;

    /// Moves the value to the point under the pointer on the slider's rectangle. The point comes from
    /// the event system's ray through the screen position, or from the press hit without one.
    void onDrag(PointerEvent& event) override;
    void onPointerDown(PointerEvent& event) override;

protected:
    void onAttached() override;

private:
    void set(float value, bool notify);
    float constrain(float value) const;
    void updateVisuals();
    std::optional<Vec2> pointUnder(const PointerEvent& event) const;

    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
    bool m_wholeNumbers = false;
};

} // namespace engine::ui
