#pragma once

#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {
class Object;
}

namespace engine::ui {

class Canvas;
class EventSystem;
class Graphic;

/// One graphic under a screen position.
struct UiHit {
    /// The object that carries the graphic.
    Ref<Object> object;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    /// World units from the event camera along the ray; 0 on the screen canvas.
    float distance = 0.0f;
    Vec3 worldPosition{0.0f};
    Vec2 screenPosition{0.0f};
    /// Position in the canvas's draw order, back to front.
    int depth = 0;
    int sortingOrder = 0;

    bool isValid() const { return static_cast<bool>(object); }
};

enum class PointerButton { Left, Right, Middle };

/// The state of one pointer that is passed with every pointer event. Lives as long as whoever owns it;
/// the gaze pointer keeps one for its whole life.
struct PointerEvent {
    PointerEvent() = default;
    explicit PointerEvent(EventSystem& eventSystem);

    Ref<EventSystem> eventSystem;
    /// Pixels, origin bottom left.
    Vec2 screenPosition{0.0f};
    PointerButton button = PointerButton::Left;
    /// The hit under the pointer when it was pressed (or when a drag began).
    UiHit pressHit;
    /// The hit under the pointer now, when the sender knows it.
    UiHit pointerCurrentRaycast;
    /// The object that received the last enter, and the one that received the press.
    Ref<Object> pointerEnter;
    Ref<Object> pointerPress;
    /// Set when the pointer is pressed; a drag handler that takes the gesture over (a list being
    /// scrolled) clears it, and the press then ends without a click.
    bool eligibleForClick = false;
    /// Between the begin-drag and end-drag events of this press.
    bool dragging = false;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEvent& event) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEvent& event) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& event) = 0;
};
/// Press and release on the same object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& event) = 0;
};
/// The pointer moved while pressed (or a gaze rested past its dwell on a control that only drags).
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& event) = 0;
};

/// The first time a pressed pointer moves, before its first drag event.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEvent& event) = 0;
};
/// The pointer that dragged was released (or its press was cancelled).
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEvent& event) = 0;
};

enum class PointerEventType { Enter, Exit, Down, Up, Click, Drag, BeginDrag, EndDrag };

/// Whether `object` has an enabled component that handles `type`.
bool canHandle(const Object& object, PointerEventType type);
/// Sends the event to every enabled handler on `target` itself, in attach order, if `target` is
/// active. True if one did.
bool execute(Object& target, PointerEventType type, PointerEvent& event);
/// `target` or its nearest ancestor that can handle `type`, or null.
Object* eventHandler(Object& target, PointerEventType type);
/// Sends the event to eventHandler(target, type); returns that object or null.
Object* executeHierarchy(Object& target, PointerEventType type, PointerEvent& event);

} // namespace engine::ui
