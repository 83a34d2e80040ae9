#include "theatre/video_seek_bar.hpp"

namespace app {

void VideoSeekBar::onStart() {}
void VideoSeekBar::onFrame() {}

} // namespace app
