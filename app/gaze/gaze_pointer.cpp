/*
 * Turns a resting gaze into clicks and drags. Each frame the interface is searched under the
 * centre of the eye's image, and a newly found control goes through select(), which restarts the
 * dwell; time then gathers until it passes loadingTime. Only when the interface gives no hit at
 * all does selectObj() try the physics ray, using the same accumulator. A clicked control becomes
 * the excluded one, so it cannot be pressed again until the gaze has moved off it.
 */
#include "gaze/gaze_pointer.hpp"

#include "common/evening.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/selectable.hpp"
#include "platform/vr.hpp"

namespace app {

namespace {

// The first component on `object` of the handler interface H, as a component so it can be held weakly.
template <class H> engine::Component* handlerOn(const engine::Object& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        engine::Component& component = object.component(i);
        if (dynamic_cast<H*>(&component) != nullptr)
            return &component;
    }
    return nullptr;
}

} // namespace

GazePointer::GazePointer() : canSelect3d(true) {}

void GazePointer::onStart() {
    engine::ui::EventSystem* eventSystem = engine::ui::EventSystem::current(engine());
    m_eventSystem = eventSystem;
    m_pointerEvent =
        eventSystem != nullptr ? engine::ui::PointerEvent(*eventSystem) : engine::ui::PointerEvent();
    m_pointerEvent.button = engine::ui::PointerButton::Left;
}

void GazePointer::onFrame() {
    // Copied before anything below can call select(), so it does not yet show a change made by
    // this update.
    focusAtFrameStart = evening(engine()).objectInFocus;

    engine::ui::EventSystem* eventSystem = m_eventSystem.get();
    if (vr != nullptr) {
        const platform::EyeSize eye = vr->eyeRenderTargetSize();
        m_pointerEvent.screenPosition =
            engine::Vec2(static_cast<float>(eye.width / 2), static_cast<float>(eye.height / 2));
        // Screen positions of the gaze are pixels of one eye's image.
        if (eventSystem != nullptr)
            eventSystem->screenSize =
                engine::Vec2(static_cast<float>(eye.width), static_cast<float>(eye.height));
    }

    m_hits.clear();
    // Without an event system the list stays empty and the frame falls through to the physics ray.
    if (eventSystem != nullptr)
        eventSystem->raycastAll(m_pointerEvent, m_hits);

    if (!m_hits.empty()) {
        // Hits that hold no selectable change nothing: the current control is kept and goes on
        // gathering time.
        if (const auto found = engine::ui::EventSystem::firstSelectable(m_hits)) {
            engine::ui::Selectable* s = found->selectable;
            if (s != m_excluded.get() && s != m_currentSelectable.get()) {
                if (clickedControlVanished()) {
                    // A list that closes on its click uncovers another control under a gaze that has
                    // not moved: that one waits for the gaze to leave too, or it would press itself.
                    select(nullptr, s);
                } else {
                    select(s, nullptr);
                    m_currentHit = found->hit;
                }
            }
        }
    } else {
        selectObj();
        // Called only when there is something to let go of. select() zeroes the accumulator, so
        // calling it every frame would keep a dwell on a physics object from ever building up.
        if (m_currentSelectable || m_excluded)
            select(nullptr, nullptr);
    }

    engine::ui::Selectable* current = m_currentSelectable.get();
    if (current == nullptr)
        return;
    m_elapsedTime += engine().deltaTime();
    sendProgress();
    // Reaching loadingTime exactly is not enough: with 2 s and frames of 0.5 s, the fourth frame
    // gives 2.0 and waits, and the fifth gives 2.5 and acts.
    if (!(m_elapsedTime > loadingTime))
        return;
    // A control with both handlers is clicked and not dragged.
    if (auto* click = dynamic_cast<engine::ui::PointerClickHandler*>(m_clickHandler.get())) {
        click->onPointerClick(m_pointerEvent);
        m_clickGaze = gazeDirection();
        select(nullptr, current);
    } else if (auto* drag = dynamic_cast<engine::ui::DragHandler*>(m_dragHandler.get())) {
        // The dwell is not reset here, so the drag repeats every frame while the control stays
        // current. The press point remains the hit from when the gaze arrived.
        m_pointerEvent.pressHit = m_currentHit;
        drag->onDrag(m_pointerEvent);
    }
}

std::optional<engine::Vec3> GazePointer::gazeDirection() const {
    const engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return std::nullopt;
    return camera->transform().forward();
}

bool GazePointer::clickedControlVanished() const {
    const engine::ui::Selectable* clicked = m_excluded.get();
    if (!m_afterClick || (clicked != nullptr && clicked->object().isActiveInTree()))
        return false;
    // Still: within a degree of where the gaze rested for the click.
    const std::optional<engine::Vec3> now = gazeDirection();
    // The dot product of two unit vectors is the cosine of the angle between them: 1 degree gives
    // about 0.99985, while 2 degrees gives 0.99939 and counts as moved. A direction missing at
    // either moment, for want of a camera, counts as moved too.
    constexpr float kStillCosine = 0.99985f;
    return m_clickGaze && now && glm::dot(*m_clickGaze, *now) > kStillCosine;
}

void GazePointer::select(engine::ui::Selectable* s, engine::ui::Selectable* exclude) {
    evening(engine()).objectInFocus =
        s != nullptr ? engine::Ref<engine::Object>(&s->object()) : engine::Ref<engine::Object>();
    m_excluded = exclude;
    // Kept apart from m_excluded because that reference empties when the control is destroyed, and
    // clickedControlVanished() must still know that a click came before.
    m_afterClick = exclude != nullptr;
    if (engine::ui::Selectable* previous = m_currentSelectable.get())
        previous->onPointerExit(m_pointerEvent);
    m_currentSelectable = s;
    // With no new control the old handler references stay as they are; onFrame() returns before
    // using them while nothing is current.
    if (s != nullptr) {
        s->onPointerEnter(m_pointerEvent);
        m_clickHandler = handlerOn<engine::ui::PointerClickHandler>(s->object());
        m_dragHandler = handlerOn<engine::ui::DragHandler>(s->object());
    }
    m_elapsedTime = 0.0f;
    sendProgress();
}

void GazePointer::selectObj() {
    if (!canSelect3d)
        return;
    engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return;
    cameraTransform = &camera->object();
    const engine::Transform& view = camera->transform();
    const auto hit = engine().physics().raycast(view.position(), view.forward());
    if (hit && hit->object != nullptr &&
        engine::ui::canHandle(*hit->object, engine::ui::PointerEventType::Click)) {
        engine::Object& target = *hit->object;
        // Tested before this frame's increment, so the click comes one frame after the progress passes
        // 1.
        if (m_elapsedTime > loadingTime) {
            engine::ui::execute(target, engine::ui::PointerEventType::Click, m_pointerEvent);
            // The target is not excluded as a control would be, so a gaze that stays on it begins
            // a new dwell and clicks again.
            m_previousSelectable.reset();
            m_elapsedTime = 0.0f;
            return;
        }
        // Moving straight from one target to another fails this test and falls to the reset below;
        // the new target starts counting on the next frame.
        if (!m_previousSelectable || m_previousSelectable == &target) {
            m_elapsedTime += engine().deltaTime();
            sendProgress();
            m_previousSelectable = &target;
            return;
        }
    }
    m_previousSelectable.reset();
    m_elapsedTime = 0.0f;
    sendProgress();
}

void GazePointer::sendProgress() {
    // The value is not clamped: 2.5 s gathered against a loadingTime of 2 sends 1.25, and it keeps
    // growing during a drag.
    onLoad.invoke(m_elapsedTime / loadingTime);
}

} // namespace app
