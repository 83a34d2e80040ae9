#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

#include <cstdint>
#include <string>

namespace engine {
class Object;
}
namespace platform {
class HeadPoseDriver;
}

namespace app {

class ToggleSwitch;
class VideoManager;

/// Head-tracking lock of a theatre: `stop` warns on the message panel for five seconds, then switches
/// the head pose driver off; a shake switches it on again; a touch while locked turns the view straight
/// ahead. References are set by the scene and must outlive nothing but the scene. Main thread only.
class HeadTrackingLock : public engine::Behaviour {
public:
    /// Squared acceleration (in g²) that a shake must exceed; at rest it is about 1.
    static constexpr float kShakeThreshold = 7.0f;
    static constexpr std::int32_t kLockSeconds = 5;
    static constexpr std::int32_t kHintSeconds = 5;
    /// What the panel asks while the view is locked.
    static constexpr const char* kShakeHint = "Shake the phone to unlock the view.";

    /// What the panel says with `seconds` left before the view locks.
    static std::string countdownText(std::int32_t seconds);

    /// The view camera's head pose driver, taken when the behaviour starts; enabled means tracking on.
    engine::Ref<platform::HeadPoseDriver> poseDriver;
    /// The message label; its parent object is the message panel.
    engine::Ref<engine::Object> exitMessage;
    /// The lock switch; a shake turns it off.
    engine::Ref<ToggleSwitch> gyroToggle;
    /// The playback controller; resumes a paused video when the view freezes.
    engine::Ref<app::VideoManager> videoManager;
    /// Seconds left in the running countdown or hint.
    std::int32_t counter = 0;

    /// Starts the lock countdown; a lock already counting down or hinting is replaced.
    void stop();

    /// Lock countdown: `seconds` one-second steps on the panel, then tracking off and the hint.
    engine::Sequence stopGyro(std::int32_t seconds);
    /// Shake hint: resumes a paused video, then asks for a shake for `seconds` one-second steps.
    engine::Sequence displayHint(std::int32_t seconds);

protected:
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    void setText(const char* text);
    void showPanel(bool shown);

    engine::Vec3 m_acceleration{0.0f};
};

} // namespace app
