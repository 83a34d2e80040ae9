#include "theatre/video_seek_bar_controller.hpp"
#include "theatre/video_seek_bar.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "platform/video_player.hpp"

#include <cstdint>

namespace app {

void VideoSeekBarController::onStart() {
    videoSlider = object().getComponent<engine::ui::Slider>();
}

void VideoSeekBarController::onFrame() {
    if (!videoSlider)
        return;
    if (videoPlayer)
        matchFrameRange(*videoSlider, *videoPlayer);

    engine::Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        return;
    const engine::Transform& view = camera->transform();
    HitInfo = engine().physics().raycast(view.position(), view.forward());
    if (!HitInfo)
        return;
    engine::ui::TransitionColours colours = videoSlider->colours();
    colours.normal = HitInfo->object == &object() ? normal : transparent;
    videoSlider->setColours(colours);
}

void VideoSeekBarController::SetFrameBySlider() {
    if (videoSlider && videoPlayer)
        videoPlayer->setFrame(static_cast<std::int64_t>(videoSlider->value()));
}

} // namespace app
