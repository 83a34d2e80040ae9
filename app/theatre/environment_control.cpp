#include "theatre/environment_control.hpp"

namespace app {

void EnvironmentControl::onStart() {}
void EnvironmentControl::onFrame() {}
void EnvironmentControl::onSeatSelected(engine::Object&) {}
void EnvironmentControl::changeSeat() {}
void EnvironmentControl::Home() {}
void EnvironmentControl::gallery() {}
void EnvironmentControl::theatre() {}
void EnvironmentControl::movieSelection() {}
void EnvironmentControl::theatreSelection() {}
void EnvironmentControl::changeAspectRatio() {}
engine::Sequence EnvironmentControl::Countdown(std::int32_t seconds) {
    counter = seconds;
    co_return;
}
void EnvironmentControl::moveToSelectionViewpoint() {}

} // namespace app
