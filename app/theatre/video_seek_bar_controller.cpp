#include "theatre/video_seek_bar_controller.hpp"
#include "theatre/video_manager.hpp"
#include "theatre/video_seek_bar.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/ui_rect.hpp"
#include "platform/video_player.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace app {

void VideoSeekBarController::onStart() {
    m_videoSlider = object().getComponent<engine::ui::Slider>();
    placeTip(false);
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
    const bool onBar = m_hit && m_hit->object == &object();
    placeTip(onBar);
    if (!m_hit)
        return;
    engine::ui::TransitionColours colours = m_videoSlider->colours();
    colours.normal = onBar ? normal : transparent;
    m_videoSlider->setColours(colours);
}

void VideoSeekBarController::placeTip(bool onBar) {
    engine::ui::UiRect* tipRect = tip.get();
    if (tipRect == nullptr)
        return;
    const auto hide = [&] {
        if (tipRect->object().isActive())
            tipRect->object().setActive(false);
    };
    // Looked up once: the scene's event system lives as long as the bar.
    if (!m_events)
        m_events = engine::ui::EventSystem::current(engine());
    const engine::ui::EventSystem* events = m_events.get();
    const engine::ui::UiRect* bar = object().getComponent<engine::ui::UiRect>();
    const platform::VideoPlayer* player = videoPlayer.get();
    if (!onBar || events == nullptr || bar == nullptr || !m_videoSlider || player == nullptr ||
        !(player->frameRate() > 0.0))
        return hide();
    // The pixel the gaze pointer points from, so that the tip reads the point its drag will take.
    const engine::Vec2 gaze = glm::floor(events->screenSize * 0.5f);
    const std::optional<engine::Vec2> point = events->pointOnRect(*bar, gaze);
    if (!point)
        return hide();
    // The frame a drag to this point gives the slider, and so the player.
    const auto frame = static_cast<std::int64_t>(m_videoSlider->valueAtLocalPoint(*point));
    if (engine::ui::TextLabel* label = tipTime.get())
        if (std::string text =
                VideoManager::elapsedText(static_cast<double>(frame) / player->frameRate(), player->length());
            text != label->text)
            label->text = std::move(text);
    const engine::ui::Rect area = bar->rect();
    const float x = std::clamp(point->x, area.min.x, area.max.x) - area.centre().x;
    tipRect->setOffset({x, area.size().y * 0.5f + tipGap + tipRect->size().y * 0.5f});
    if (!tipRect->object().isActive())
        tipRect->object().setActive(true);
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
