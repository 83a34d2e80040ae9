/*
 * Keeps the shape of a pointer but does no work: construction sets CanSelect3d to true and the
 * methods have no effect.
 */
#include "gaze/eye_raycaster.hpp"

namespace app {

EyeRaycaster::EyeRaycaster() : CanSelect3d(true) {}

void EyeRaycaster::Select(engine::ui::Selectable* s, engine::ui::Selectable* exclude) {
    (void)s;
    (void)exclude;
}

void EyeRaycaster::onStart() {}
void EyeRaycaster::onFrame() {}
void EyeRaycaster::selectObj() {}
void EyeRaycaster::sendProgress() {}

} // namespace app
