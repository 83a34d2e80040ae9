/*
 * Maps a pointer position along a rectangle to a value between two limits and shows it by moving a
 * fill and a handle. Presses and drags go through pointUnder() and valueAtLocalPoint() to set(),
 * where the setters also end up; it constrains the value, redraws and then notifies if asked and
 * if the value changed.
 */
#include "engine/ui/slider.hpp"

#include "engine/object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::setMinValue(float min) {
    m_min = min;
    set(m_value, true);
}

void Slider::setMaxValue(float max) {
    m_max = max;
    set(m_value, true);
}

void Slider::setWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    set(m_value, true);
}

void Slider::setValue(float value) {
    set(value, true);
}

void Slider::setValueWithoutNotify(float value) {
    set(value, false);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: 8 between 10 and 0 gives 0.2.
    if (m_max == m_min)
        return 0.0f;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float fraction) {
    set(m_min + std::clamp(fraction, 0.0f, 1.0f) * (m_max - m_min), true);
}

float Slider::constrain(float value) const {
    // std::clamp needs its bounds in order, and the limits may be reversed.
    float v = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (m_wholeNumbers)
        v = std::round(v);
    return v;
}

void Slider::set(float value, bool notify) {
    const float v = constrain(value);
    if (v == m_value) {
        // The value can stay while the range changes: 5 with the maximum raised from 10 to 20
        // moves the handle from 0.5 to 0.25.
        updateVisuals();
        return;
    }
    m_value = v;
    updateVisuals();
    if (notify)
        onValueChanged.invoke(v);
}

float Slider::valueAtLocalPoint(const Vec2& local) const {
    const UiRect* rt = ownerOrNull() ? object().getComponent<UiRect>() : nullptr;
    if (rt == nullptr)
        return constrain(m_min);
    const Rect r = rt->rect();
    const float width = r.size().x;
    // For a rectangle from -100 to 100, x = 50 gives 0.75, or 7.5 on a range of 0 to 10. Points
    // beyond the ends take the limits.
    const float t = width > 0.0f ? std::clamp((local.x - r.min.x) / width, 0.0f, 1.0f) : 0.0f;
    return constrain(m_min + t * (m_max - m_min));
}

std::optional<Vec2> Slider::pointUnder(const PointerEvent& event) const {
    const auto* rt = object().getComponent<UiRect>();
    if (rt == nullptr)
        return std::nullopt;
    if (const EventSystem* system = event.eventSystem.get())
        if (auto local = system->pointOnRect(*rt, event.screenPosition))
            return local;
    // Falls back to the point first pressed when the current position cannot be projected.
    if (event.pressHit.isValid())
        return rt->localPointOf(event.pressHit.worldPosition);
    return std::nullopt;
}

void Slider::onDrag(PointerEvent& event) {
    if (!isInteractable() || event.button != PointerButton::Left)
        return;
    if (auto local = pointUnder(event))
        set(valueAtLocalPoint(*local), true);
}

void Slider::onPointerDown(PointerEvent& event) {
    // Sets the pressed state first; the drag code then moves the value to the pointer at once,
    // without waiting for movement.
    Selectable::onPointerDown(event);
    onDrag(event);
}

void Slider::onAttached() {
    Selectable::onAttached();
    updateVisuals();
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    if (UiRect* fill = fillArea.get())
        fill->setAnchors({0.0f, 0.0f}, {n, 1.0f});
    // Equal left and right anchors keep the handle centred on the fraction n, while the fill
    // stretches from 0 to n.
    if (UiRect* handle = handleArea.get())
        handle->setAnchors({n, 0.0f}, {n, 1.0f});
}

} // namespace engine::ui
