/*
 * Delivers pointer events to the components that implement the matching handler interface.
 * dispatch() maps an event type to its interface and doubles as a query when given no event.
 * canHandle() and eventHandler() use the query form to find a receiver, execute() makes the real
 * calls, and executeHierarchy() joins the two.
 */
#include "engine/ui/pointer_events.hpp"

#include "engine/object.hpp"
#include "engine/ui/event_system.hpp"

namespace engine::ui {

PointerEvent::PointerEvent(EventSystem& system) : eventSystem(&system) {}

namespace {

// Calls the handler of `type` on `component` if it has one; true if it did (or would, with `call` off).
bool dispatch(Component& component, PointerEventType type, PointerEvent* event) {
    switch (type) {
    case PointerEventType::Enter:
        // A cross-cast from the component to an unrelated interface; null simply means that this
        // component does not listen.
        if (auto* h = dynamic_cast<PointerEnterHandler*>(&component)) {
            if (event)
                h->onPointerEnter(*event);
            return true;
        }
        return false;
    case PointerEventType::Exit:
        if (auto* h = dynamic_cast<PointerExitHandler*>(&component)) {
            if (event)
                h->onPointerExit(*event);
            return true;
        }
        return false;
    case PointerEventType::Down:
        if (auto* h = dynamic_cast<PointerDownHandler*>(&component)) {
            if (event)
                h->onPointerDown(*event);
            return true;
        }
        return false;
    case PointerEventType::Up:
        if (auto* h = dynamic_cast<PointerUpHandler*>(&component)) {
            if (event)
                h->onPointerUp(*event);
            return true;
        }
        return false;
    case PointerEventType::Click:
        if (auto* h = dynamic_cast<PointerClickHandler*>(&component)) {
            if (event)
                h->onPointerClick(*event);
            return true;
        }
        return false;
    case PointerEventType::Drag:
        if (auto* h = dynamic_cast<DragHandler*>(&component)) {
            if (event)
                h->onDrag(*event);
            return true;
        }
        return false;
    case PointerEventType::BeginDrag:
        if (auto* h = dynamic_cast<BeginDragHandler*>(&component)) {
            if (event)
                h->onBeginDrag(*event);
            return true;
        }
        return false;
    case PointerEventType::EndDrag:
        if (auto* h = dynamic_cast<EndDragHandler*>(&component)) {
            if (event)
                h->onEndDrag(*event);
            return true;
        }
        return false;
    }
    // Reached only by a value outside the cases above, which counts as not handled.
    return false;
}

} // namespace

// Looks only at enabled components and not at whether the object is active; execute() checks that
// itself.
bool canHandle(const Object& object, PointerEventType type) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (c.enabled() && dispatch(c, type, nullptr))
            return true;
    }
    return false;
}

bool execute(Object& target, PointerEventType type, PointerEvent& event) {
    if (!target.isActiveInTree() || target.destroyed())
        return false;
    bool handled = false;
    // By index: a handler may add components (never remove them) while it runs.
    for (std::size_t i = 0; i < target.componentCount(); ++i) {
        Component& c = target.component(i);
        // dispatch() stands first because || would otherwise skip it once handled is true, and
        // later components would miss the event. Enabled is read just before each call, so an
        // earlier handler can switch a later component off.
        if (c.enabled())
            handled = dispatch(c, type, &event) || handled;
    }
    return handled;
}

// Starts at the target itself and climbs, so the nearest object with a handler wins: a click on an
// item's label ends at the item, not at the dropdown above it.
Object* eventHandler(Object& target, PointerEventType type) {
    for (Object* o = &target; o != nullptr; o = o->parent())
        if (canHandle(*o, type))
            return o;
    return nullptr;
}

Object* executeHierarchy(Object& target, PointerEventType type, PointerEvent& event) {
    Object* handler = eventHandler(target, type);
    // No further climb follows if the handler found is inactive or destroyed; the result is then
    // null.
    if (handler != nullptr && execute(*handler, type, event))
        return handler;
    return nullptr;
}

} // namespace engine::ui
