#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Dropdown;
class Slider;
} // namespace engine::ui
namespace platform {
class VideoPlayer;
}

namespace app {

class ToggleSwitch;

/// The screen player's sound, and where it receives the chosen video: on creation it takes
/// the evening's videoPath as the source and plays once enabled. Every frame the mute switch and
/// the volume slider act on the current track; trackchange switches the audible track in place.
/// Put it on an object that is active when the scene is built, so the source is set before the player
/// is first enabled.
class AudioManager : public engine::Behaviour {
public:
    engine::Ref<platform::VideoPlayer> videoPlayer;
    /// Option i stands for audio track i.
    engine::Ref<engine::ui::Dropdown> tracksDropDown;
    std::vector<std::string> optiondata;
    /// Volume of the current track, 0 to 1.
    engine::Ref<engine::ui::Slider> audioSlider;
    bool gotAudioTracks = false;
    /// Toggled means muted.
    engine::Ref<ToggleSwitch> muteToggle;

    /// Makes the drop-down's track the only audible one and resumes at the frame it was on.
    void trackchange();

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    std::uint16_t m_audioTrack = 0;
    std::int64_t m_lastFrame = 0;
};

} // namespace app
