#include "theatre/audio_manager.hpp"

namespace app {

void AudioManager::trackchange() {}
void AudioManager::onCreate() {}
void AudioManager::onStart() {}
void AudioManager::onFrame() {}

} // namespace app
