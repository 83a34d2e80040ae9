#pragma once

#include "engine/behaviour.hpp"
#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui/pointer_events.hpp"

#include <vector>

namespace engine {
class Object;
}

namespace engine::ui {

class EventSystem;

/// Turns touches into pointer events on the controls of screen-space canvases, as a touch screen does:
/// a touch that lands on a control presses it (pointer down); lifting it over the same control clicks
/// it; a control that drags (a slider, a scrolling list) follows a touch that pressed it wherever the
/// touch goes, with a begin-drag event at the touch's first move and an end-drag event when it lifts;
/// while a touch moves, the controls it passes get pointer enter and exit; lifting a touch releases
/// (pointer up) what it pressed and exits what it is over. Each touch id is a pointer of its own.
///
/// The press goes to the control under the touch and, when another one would drag for it (a list
/// under its rows), to that one as well. A handler that clears the event's eligibleForClick, at the
/// press or in a drag, takes the gesture over: lifting the touch clicks nothing, and once it drags the
/// pressed control gets its pointer up at once and hovering stops.
///
/// Touch positions are in the units of the screen canvas (the backend fits the window to it); hits on
/// world-space canvases are ignored, since in the headset the gaze is the pointer. A touch that appears
/// and is gone by the next update still presses and then clicks. Main thread only.
class TouchRouter {
public:
    /// One frame: releases touches that are gone, presses new ones, moves held ones. `system` null means
    /// no control is under any touch.
    void update(EventSystem* system, const std::vector<Touch>& touches);
    /// Releases every touch without clicking (the touches were taken away, not lifted).
    void cancel();

    /// Touches being followed.
    std::size_t trackedTouches() const { return m_pointers.size(); }

private:
    struct Pointer {
        int id = 0;
        PointerEvent data;
        /// The click handler under the touch when it landed; a click needs the same one at lift-off.
        Ref<Object> clickTarget;
        Ref<Object> dragTarget;
    };

    void press(EventSystem* system, const Touch& touch);
    void move(EventSystem* system, Pointer& pointer, const Vec2& position);
    void release(EventSystem* system, Pointer& pointer, bool click);
    // The frontmost hit on a screen-space canvas at `position`, or an invalid result.
    UiHit screenHit(EventSystem* system, const Vec2& position);
    static void hover(Pointer& pointer, Object* over);
    static bool takenOver(const Pointer& pointer) {
        return pointer.data.dragging && !pointer.data.eligibleForClick;
    }

    std::vector<Pointer> m_pointers;
    std::vector<UiHit> m_hits;
};

/// The touch routing of a flat-screen scene: a TouchRouter fed from Input's touches every frame, through
/// the scene's current event system. One per scene, on any object. Disabling it releases its touches
/// without clicks. A clone starts with no touches.
class TouchInput : public Behaviour {
public:
    TouchInput() = default;
    TouchInput(const TouchInput& other) : Behaviour(other) {}

    const TouchRouter& router() const { return m_router; }

protected:
    void onFrame() override;
    void onDisable() override;

private:
    TouchRouter m_router;
};

} // namespace engine::ui
