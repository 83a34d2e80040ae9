#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui/pointer_events.hpp"
#include "settings.hpp"

#include <optional>
#include <vector>

namespace engine {
class Component;
class Object;
} // namespace engine
namespace engine::ui {
class EventSystem;
class Selectable;
} // namespace engine::ui
namespace platform {
class VrRuntime;
}

namespace app {

/// The head-gaze pointer: the centre of one eye's image is the pointer, and resting on a control for
/// `loadingTime` seconds clicks it (or, for a control that only drags, drags it every frame after).
/// With no interface element under the gaze it dwells on what the physics ray hits, if that takes a
/// click (a seat does), and sends the click to it through the pointer events. One per gaze-operated
/// scene; found by type. Main thread only.
class GazePointer : public engine::Behaviour {
public:
    GazePointer();

    /// The view camera's object, written whenever the seat check runs; nothing reads it.
    engine::Ref<engine::Object> cameraTransform;
    /// Dwell time in seconds; must be greater than 0.
    float loadingTime = Settings{}.dwellTime;
    /// Dwell progress: accumulated seconds over loadingTime; 0 on every reset.
    engine::FloatEvent onLoad;
    /// Enables the dwell on what the physics ray hits (the seat check).
    bool canSelect3d = true;
    /// The evening's objectInFocus (the object carrying the control under dwell) as it was at the start
    /// of this pointer's last frame update.
    engine::Ref<engine::Object> focusAtFrameStart;

    /// The runtime whose per-eye image size places the pointer; set by the scene builder.
    platform::VrRuntime* vr = nullptr;

    /// Makes `s` the current control (exit to the old one, enter to the new one) and `exclude` the
    /// control ignored until the gaze leaves it; restarts the dwell. Either may be null.
    void select(engine::ui::Selectable* s, engine::ui::Selectable* exclude);

    /// The dwell accumulator in seconds (shared by controls and seats).
    float elapsedTime() const { return m_elapsedTime; }
    /// True from a click until the gaze leaves the clicked control (for empty space or another
    /// control): meanwhile that control takes no dwell. Already true when onLoad reports the click's 0.
    bool awaitingLeave() const { return static_cast<bool>(m_excluded); }

protected:
    void onStart() override;
    void onFrame() override;

private:
    void selectObj();
    void sendProgress();
    /// The last click's control has been destroyed or hidden since, and the gaze still rests where
    /// it clicked.
    bool clickedControlVanished() const;
    std::optional<engine::Vec3> gazeDirection() const;

    float m_elapsedTime = 0.0f;
    engine::Ref<engine::ui::Selectable> m_excluded;
    /// m_excluded was set by a click (or inherited from one), even if it has gone since.
    bool m_afterClick = false;
    /// Where the view looked at the last click.
    std::optional<engine::Vec3> m_clickGaze;
    engine::Ref<engine::ui::Selectable> m_currentSelectable;
    engine::ui::UiHit m_currentHit;
    // The handler components found on the current control's object.
    engine::Ref<engine::Component> m_clickHandler;
    engine::Ref<engine::Component> m_dragHandler;
    engine::Ref<engine::ui::EventSystem> m_eventSystem;
    engine::ui::PointerEvent m_pointerEvent;
    engine::Ref<engine::Object> m_previousSelectable;
    // Reused every frame so the per-frame ray cast does not allocate.
    std::vector<engine::ui::UiHit> m_hits;
};

} // namespace app
