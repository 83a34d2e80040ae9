#include "theatre/head_tracking_lock.hpp"

#include "controls/toggle_switch.hpp"
#include "theatre/video_manager.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/video_player.hpp"
#include "platform/vr.hpp"

#include <string>

namespace app {

void HeadTrackingLock::onStart() {
    if (engine::Camera* camera = engine().viewCamera())
        poseDriver = camera->object().getComponent<platform::HeadPoseDriver>();
}

void HeadTrackingLock::onFrame() {
    m_acceleration = engine().input().acceleration;
    if (glm::dot(m_acceleration, m_acceleration) > kShakeThreshold && poseDriver &&
        !poseDriver->enabled()) {
        poseDriver->setEnabled(true);
        if (gyroToggle)
            gyroToggle->toggled = false;
        setText("");
        showPanel(false);
    }
}

void HeadTrackingLock::onPhysicsStep() {
    // While tracking runs the pose driver overwrites this on its next update, so it shows only while
    // locked.
    if (engine().input().touchCount() > 0)
        if (engine::Camera* camera = engine().viewCamera())
            camera->transform().setRotation(engine::identityRotation());
}

std::string HeadTrackingLock::countdownText(std::int32_t seconds) {
    // The view freezes where the head points when the count ends: the viewer is to face the screen.
    return "Look at the screen: the view locks in " + std::to_string(seconds) +
           (seconds == 1 ? " second." : " seconds.");
}

void HeadTrackingLock::stop() {
    // Both sequences count on `counter`: a second lock running beside the first would make each skip
    // numbers and end early, and an old hint would hide the panel in the middle of the new countdown.
    stopSequences();
    startSequence(stopGyro(kLockSeconds));
}

engine::Sequence HeadTrackingLock::stopGyro(std::int32_t seconds) {
    showPanel(true);
    counter = seconds;
    while (counter > 0) {
        co_await engine::seconds(1.0f);
        setText(countdownText(counter).c_str());
        --counter;
    }
    if (poseDriver)
        poseDriver->setEnabled(false);
    startSequence(displayHint(kHintSeconds));
}

engine::Sequence HeadTrackingLock::displayHint(std::int32_t seconds) {
    if (videoManager)
        if (platform::VideoPlayer* player = videoManager->videoPlayer.get(); player && player->isPaused())
            videoManager->playPause();
    showPanel(true);
    counter = seconds;
    while (counter > 0) {
        co_await engine::seconds(1.0f);
        setText(kShakeHint);
        --counter;
    }
    if (exitMessage)
        if (auto* label = exitMessage->getComponent<engine::ui::TextLabel>())
            label->colour = engine::Colour(1.0f);
    showPanel(false);
}

void HeadTrackingLock::setText(const char* text) {
    if (exitMessage)
        if (auto* label = exitMessage->getComponent<engine::ui::TextLabel>())
            label->text = text;
}

void HeadTrackingLock::showPanel(bool shown) {
    if (exitMessage)
        if (engine::Object* panel = exitMessage->parent())
            panel->setActive(shown);
}

} // namespace app
