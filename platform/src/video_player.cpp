#include "platform/video_player.hpp"

namespace platform {

void VideoPlayer::tick(float dt) {
    syncActivation();
    advance(dt);
}

void VideoPlayer::syncActivation() const {
    // Not yet on an object: nothing to follow.
    if (ownerOrNull() == nullptr)
        return;
    const bool active = isLive();
    if (active == m_wasActive)
        return;
    m_wasActive = active;
    // Components are never created const; the const entry point lets queries see the current state.
    auto* self = const_cast<VideoPlayer*>(this);
    if (active)
        self->onActivated();
    else
        self->onDeactivated();
}

} // namespace platform
