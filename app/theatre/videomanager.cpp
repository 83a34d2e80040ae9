/*
 * Does nothing on play/pause or per frame; both time texts are empty.
 */
#include "theatre/videomanager.hpp"

namespace app {

void videomanager::PlayPause() {}
std::string videomanager::elapsedText(double) {
    return {};
}
std::string videomanager::totalText(double) {
    return {};
}
void videomanager::onFrame() {}

} // namespace app
