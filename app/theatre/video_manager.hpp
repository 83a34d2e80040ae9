#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "engine/ui/graphic.hpp"

#include <cstdint>
#include <string>

namespace engine::ui {
class Image;
class TextLabel;
} // namespace engine::ui
namespace platform {
class VideoPlayer;
}

namespace app {

/// Sets `text` on `label` at `fontSize`, or smaller where it would be wider than the label's rectangle.
void setFittedText(engine::ui::TextLabel& label, std::string text, float fontSize);

/// Whether the player ran a film to its end and stopped there (neither playing nor paused, on its last
/// frame): what a film that is not looping does at its end on every backend.
bool stoppedAtEnd(const platform::VideoPlayer& player);

/// Moves the film `seconds` on (back where negative) within its frames. A step past the end lands on
/// the last frame, from where a playing film ends as it would on reaching it; a paused film stays
/// paused; a film stopped at its end plays on from where a step back lands and stays at the end on a
/// step forward. Nothing while the length is unknown.
void stepBy(platform::VideoPlayer& player, double seconds);

/// What a time label of the bar shows: whole seconds (-1 for nothing), and whether with the hours.
struct ClockReading {
    std::int64_t seconds = -1;
    bool withHours = false;
    bool operator==(const ClockReading&) const = default;
};

/// The control bar's play/pause button and its two time labels, which follow the film every frame.
class VideoManager : public engine::Behaviour {
public:
    engine::Ref<platform::VideoPlayer> videoPlayer;
    /// The button's picture.
    engine::Ref<engine::ui::Image> playButton;
    /// Shown while paused.
    engine::ui::Sprite play;
    /// Shown while playing.
    engine::ui::Sprite pause;
    engine::Ref<engine::ui::TextLabel> elapsedTime;
    engine::Ref<engine::ui::TextLabel> totalTime;
    /// Seconds the step controls move the film, back and forward.
    double backStep = 10.0;
    double forwardStep = 30.0;

    /// Pauses a playing video, resumes a paused one, plays a film stopped at its end again from the start;
    /// otherwise nothing.
    void playPause();
    /// The step controls: stepBy backStep back or forwardStep on.
    void stepBack();
    void stepForward();

    /// Whole seconds in the form the length's label takes: "mm:ss" while the film is under an hour,
    /// "h:mm:ss" with unbounded hours from an hour on (3725 s of a two-hour film gives "1:02:05"); a
    /// position past an hour takes the hours even when the length is shorter or unknown. Times below
    /// zero read as 0, times past a million hours as just under it.
    static std::string elapsedText(double seconds, double lengthSeconds);
    /// The length rounded to the millisecond: "mm:ss" under an hour, else "h:mm:ss" (25 h gives
    /// "25:00:00"), bounded as elapsedText is.
    static std::string totalText(double seconds);

protected:
    /// Writes the labels when the second they show changes; a text wider than its label's rectangle is set smaller to fit it. Shows the
    /// play picture once the film has stopped at its end, and the pause picture when it plays again.
    void onFrame() override;

private:
    bool m_showsEnd = false;
    float m_elapsedFontSize = 0.0f;
    float m_totalFontSize = 0.0f;
    // What each label was last given; none yet at first.
    ClockReading m_elapsedShown;
    ClockReading m_totalShown;
};

} // namespace app
