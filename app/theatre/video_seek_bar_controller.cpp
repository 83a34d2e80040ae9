#include "theatre/video_seek_bar_controller.hpp"
#include "theatre/video_manager.hpp"
#include "theatre/video_seek_bar.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "platform/video_player.hpp"

#include <cstdint>

namespace app {

void VideoSeekBarController::onStart() {
    m_videoSlider = object().getComponent<engine::ui::Slider>();
}

void VideoSeekBarController::onFrame() {
    if (!m_videoSlider)
        return;
    if (videoPlayer)
        matchFrameRange(*m_videoSlider, *videoPlayer);

    engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return;
    const engine::Transform& view = camera->transform();
    m_hit = engine().physics().raycast(view.position(), view.forward());
    if (!m_hit)
        return;
    engine::ui::TransitionColours colours = m_videoSlider->colours();
    colours.normal = m_hit->object == &object() ? normal : transparent;
    m_videoSlider->setColours(colours);
}

void VideoSeekBarController::setFrameBySlider() {
    if (!m_videoSlider || !videoPlayer)
        return;
    // A film stopped at its end would only show the new frame: it plays on from there.
    const bool ended = stoppedAtEnd(*videoPlayer);
    videoPlayer->setFrame(static_cast<std::int64_t>(m_videoSlider->value()));
    if (ended)
        videoPlayer->play();
}

} // namespace app
