#include "engine/ui/touch_input.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"

#include <algorithm>

namespace engine::ui {

void TouchRouter::update(EventSystem* system, const std::vector<Touch>& touches) {
    // Lifted touches first, so that a finger that moved to another control and a new one landing on the
    // old control in the same frame do not see each other's state.
    for (std::size_t i = 0; i < m_pointers.size();) {
        const int id = m_pointers[i].id;
        const bool held =
            std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.id == id; });
        if (held) {
            ++i;
            continue;
        }
        Pointer lifted = std::move(m_pointers[i]);
        m_pointers.erase(m_pointers.begin() + static_cast<std::ptrdiff_t>(i));
        release(system, lifted, true);
    }
    for (const Touch& touch : touches) {
        auto it = std::find_if(m_pointers.begin(), m_pointers.end(),
                               [&touch](const Pointer& p) { return p.id == touch.id; });
        if (it == m_pointers.end())
            press(system, touch);
        else if (it->data.screenPosition != touch.position)
            move(system, *it, touch.position);
    }
}

void TouchRouter::cancel() {
    std::vector<Pointer> pointers = std::move(m_pointers);
    m_pointers.clear();
    for (Pointer& pointer : pointers)
        release(pointer.data.eventSystem.get(), pointer, false);
}

UiHit TouchRouter::screenHit(EventSystem* system, const Vec2& position) {
    if (system == nullptr)
        return {};
    m_hits.clear();
    PointerEvent probe(*system);
    probe.screenPosition = position;
    system->raycastAll(probe, m_hits);
    // Screen-space hits sort before world-space ones, so only the first can be the one under a touch.
    if (m_hits.empty())
        return {};
    const Canvas* canvas = m_hits.front().canvas.get();
    if (canvas == nullptr || canvas->effectiveSpace() != CanvasSpace::Screen)
        return {};
    return m_hits.front();
}

void TouchRouter::hover(Pointer& pointer, Object* over) {
    Object* entered = over != nullptr ? eventHandler(*over, PointerEventType::Enter) : nullptr;
    Object* previous = pointer.data.pointerEnter.get();
    if (entered == previous)
        return;
    pointer.data.pointerEnter = entered;
    if (previous != nullptr)
        execute(*previous, PointerEventType::Exit, pointer.data);
    if (entered != nullptr)
        execute(*entered, PointerEventType::Enter, pointer.data);
}

void TouchRouter::press(EventSystem* system, const Touch& touch) {
    Pointer pointer;
    pointer.id = touch.id;
    if (system != nullptr)
        pointer.data = PointerEvent(*system);
    pointer.data.button = PointerButton::Left;
    pointer.data.screenPosition = touch.position;
    const UiHit hit = screenHit(system, touch.position);
    pointer.data.pointerCurrentRaycast = hit;
    pointer.data.pressHit = hit;
    pointer.data.eligibleForClick = true;
    Object* over = hit.object.get();
    hover(pointer, over);
    if (over != nullptr) {
        pointer.clickTarget = eventHandler(*over, PointerEventType::Click);
        pointer.dragTarget = eventHandler(*over, PointerEventType::Drag);
        Object* pressed = executeHierarchy(*over, PointerEventType::Down, pointer.data);
        pointer.data.pointerPress = pressed != nullptr ? pressed : pointer.clickTarget.get();
        // A list under its rows hears of the press too, so that a touch can stop it gliding.
        if (Object* dragged = pointer.dragTarget.get(); dragged != nullptr && dragged != pressed)
            execute(*dragged, PointerEventType::Down, pointer.data);
    }
    m_pointers.push_back(std::move(pointer));
}

void TouchRouter::move(EventSystem* system, Pointer& pointer, const Vec2& position) {
    pointer.data.screenPosition = position;
    const UiHit hit = screenHit(system, position);
    pointer.data.pointerCurrentRaycast = hit;
    hover(pointer, takenOver(pointer) ? nullptr : hit.object.get());
    Object* dragged = pointer.dragTarget.get();
    if (dragged == nullptr)
        return;
    if (!pointer.data.dragging) {
        pointer.data.dragging = true;
        execute(*dragged, PointerEventType::BeginDrag, pointer.data);
    }
    execute(*dragged, PointerEventType::Drag, pointer.data);
    // Once a drag has taken the gesture (a list scrolls under the finger), the control the touch landed
    // on is let go at once rather than left pressed, and the controls passing under the finger do not
    // light up.
    if (takenOver(pointer)) {
        if (Object* pressed = pointer.data.pointerPress.get(); pressed != nullptr && pressed != dragged) {
            execute(*pressed, PointerEventType::Up, pointer.data);
            pointer.data.pointerPress.reset();
        }
        hover(pointer, nullptr);
    }
}

void TouchRouter::release(EventSystem* system, Pointer& pointer, bool click) {
    const UiHit hit = screenHit(system, pointer.data.screenPosition);
    pointer.data.pointerCurrentRaycast = hit;
    if (Object* pressed = pointer.data.pointerPress.get())
        execute(*pressed, PointerEventType::Up, pointer.data);
    if (pointer.data.dragging) {
        pointer.data.dragging = false;
        if (Object* dragged = pointer.dragTarget.get())
            execute(*dragged, PointerEventType::EndDrag, pointer.data);
    }
    Object* clicked = pointer.clickTarget.get();
    Object* over = hit.object.get();
    if (click && pointer.data.eligibleForClick && clicked != nullptr && over != nullptr &&
        eventHandler(*over, PointerEventType::Click) == clicked)
        execute(*clicked, PointerEventType::Click, pointer.data);
    hover(pointer, nullptr);
    pointer.data.pointerPress.reset();
}

void TouchInput::onFrame() {
    m_router.update(EventSystem::current(engine()), engine().input().touches);
}

void TouchInput::onDisable() {
    m_router.cancel();
}

} // namespace engine::ui
