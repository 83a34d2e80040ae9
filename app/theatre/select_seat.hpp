#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace engine {
class Object;
}

namespace app {

/// One per seat object (which carries a mesh collider): shows its own indicator while the gaze is on
/// the seat and none is chosen, and chooses the seat when the gaze pointer calls seat().
class SelectSeat : public engine::Behaviour {
public:
    /// The chosen seat of the current theatre, or none; reads as none once its scene is replaced.
    static inline engine::Ref<engine::Object> seatSelected;

    /// This seat's own copy of the controller's indicator template, made on creation.
    engine::Ref<engine::Object> indicator;

    /// Chooses this seat unless one is already chosen: disables every seat's collider, records the
    /// seat, hands it to the theatre controller and plays the click sound.
    void seat();

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    engine::Ref<engine::Object> v;
};

} // namespace app
