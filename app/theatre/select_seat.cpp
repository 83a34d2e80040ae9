/*
 * Each seat casts a ray from the view camera every frame to decide whether its own indicator
 * shows, and a click takes the seat. Start-up tags the object "seat", and offerSeats finds seats
 * by that tag, so it reaches a seat only after its onStart has run. The evening's seatSelected is
 * shared by the seats: once set, it stops the rays and turns further clicks into nothing.
 */
#include "theatre/select_seat.hpp"

#include "common/evening.hpp"
#include "controls/click_sound.hpp"
#include "theatre/environment_control.hpp"

#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"

namespace app {

void SelectSeat::onCreate() {
    // With no controller found here, no clone is made and onFrame returns at once, yet the seat
    // can still be clicked.
    if (engine::Object* rig = engine().find("VrPlayer"))
        if (auto* controller = rig->getComponent<EnvironmentControl>())
            m_indicatorSource = controller->indicator;
    if (m_indicatorSource) {
        const engine::Transform& own = transform();
        indicator = engine().clone(*m_indicatorSource, &object(), own.position(), own.rotation()).ref();
    }
}

void SelectSeat::onStart() {
    object().setTag("seat");
    if (indicator)
        indicator->setActive(false);
}

void SelectSeat::onFrame() {
    if (!indicator)
        return;
    // Seated, no seat is offered: the ray every seat would cast each frame, for hours of film, is
    // spared.
    if (evening(engine()).seatSelected) {
        indicator->setActive(false);
        return;
    }
    engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return;
    const engine::Transform& view = camera->transform();
    const auto hit = engine().physics().raycast(view.position(), view.forward());
    if (!hit)
        return;
    // A hit on another object hides this indicator, so a gaze moving between seats passes it along
    // without the seats knowing of each other.
    indicator->setActive(hit->object == &object());
}

void offerSeats(engine::Engine& engine, bool offered) {
    // Taken back, the seats rest until the viewer changes seat: a hall has a hundred of them, each with a
    // frame.
    for (engine::Object* seat : engine.findAllWithTag("seat")) {
        if (auto* collider = seat->getComponent<engine::MeshCollider>())
            collider->setEnabled(offered);
        if (auto* chooser = seat->getComponent<SelectSeat>()) {
            if (engine::Object* shown = chooser->indicator.get())
                shown->setActive(false);
            chooser->setEnabled(offered);
        }
    }
}

void SelectSeat::onPointerClick(engine::ui::PointerEvent& /*event*/) {
    seat();
}

void SelectSeat::seat() {
    engine::Ref<engine::Object>& seatSelected = evening(engine()).seatSelected;
    if (seatSelected)
        return;
    offerSeats(engine(), false);
    // Set before the controller is called, so onSeatSelected already finds the choice recorded and
    // a repeated seat() stops at the check above.
    seatSelected = object().ref();
    // Looked up by tag here but by name in onCreate: the rig needs both.
    if (engine::Object* player = engine().findWithTag("Player"))
        if (auto* controller = player->getComponent<EnvironmentControl>())
            controller->onSeatSelected(object());
    if (auto* sfx = engine().findFirst<ClickSound>())
        if (auto* source = sfx->object().getComponent<engine::AudioSource>())
            source->play();
}

} // namespace app
