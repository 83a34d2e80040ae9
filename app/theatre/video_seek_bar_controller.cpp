#include "theatre/video_seek_bar_controller.hpp"

namespace app {

void videoSeekBarController::SetFrameBySlider() {}
void videoSeekBarController::onStart() {}
void videoSeekBarController::onFrame() {}

} // namespace app
