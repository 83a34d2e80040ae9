#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "engine/ui/pointer_events.hpp"

namespace engine {
class Engine;
class Object;
} // namespace engine

namespace app {

/// One per seat object (which carries a mesh collider): shows its own indicator while the gaze is on
/// the seat and none is chosen, and chooses the seat when it is clicked (the gaze pointer's dwell
/// click, through the pointer events like any control's).
class SelectSeat : public engine::Behaviour, public engine::ui::PointerClickHandler {
public:
    /// This seat's own copy of the controller's indicator template, made on creation.
    engine::Ref<engine::Object> indicator;

    /// Chooses this seat unless one is already chosen: takes the seats' offer back (offerSeats),
    /// records the seat as the evening's seatSelected, hands it to the theatre controller and plays the
    /// click sound.
    void seat();

    /// The click chooses the seat.
    void onPointerClick(engine::ui::PointerEvent& event) override;

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    engine::Ref<engine::Object> m_indicatorSource;
};

/// Offers every seat (the objects tagged "seat") for choosing, or takes the offer back: their mesh
/// colliders and SelectSeat behaviours on or off, their indicators hidden either way.
void offerSeats(engine::Engine& engine, bool offered);

} // namespace app
