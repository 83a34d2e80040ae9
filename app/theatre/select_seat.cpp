#include "theatre/select_seat.hpp"

namespace app {

void SelectSeat::onCreate() {}
void SelectSeat::onStart() {}
void SelectSeat::onFrame() {}
void SelectSeat::seat() {}

} // namespace app
