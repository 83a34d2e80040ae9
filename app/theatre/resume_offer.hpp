#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

#include <cstdint>
#include <string>

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Graphic;
class RawImage;
class TextLabel;
} // namespace engine::ui
namespace platform {
class VideoPlayer;
}

namespace app {

class EnvironmentControl;
class GazePointer;

/// Offers to go on where a film was left: when the screen's film is one the store remembers (see
/// ResumeMemory), the picture is held back, black, and a panel asks "Resume at 41:12" or "Start over"
/// by gaze, before anything of the film shows. Resume seeks to the position and lets the picture come
/// once the player shows that frame (or after kSeekWait, should it never say); Start over lets it come
/// from the start. The panel shows while the viewer is seated, and goes while a side panel is open and
/// from the way home on; a film chosen in the gallery replaces the offer with its own, or with none,
/// and the same film still unchosen is offered again when its panel closes. An answer under the gaze
/// as the panel comes up is not pressed until the gaze has left it. The theatre's controller
/// asks holdsPicture() before it shows the film. Made after the bar's visibility manager, whose
/// reticle rule it amends while the panel is under the gaze. Main thread only.
class ResumeOffer : public engine::Behaviour {
public:
    /// Seconds the picture waits for the resumed frame before it comes anyway.
    static constexpr float kSeekWait = 3.0f;
    /// Seconds from the panel's coming up during which an answer under the gaze is not pressed until
    /// the gaze has left it: the viewer has just sat down, or the head is still turning into place.
    static constexpr float kSettleTime = 0.5f;

    engine::Ref<platform::VideoPlayer> videoPlayer;
    engine::Ref<EnvironmentControl> control;
    /// The panel, shown while the offer stands.
    engine::Ref<engine::Object> panel;
    /// Its ground, whose rectangle is what the gaze is tested against.
    engine::Ref<engine::ui::Graphic> panelGround;
    /// The resume button's text, written with the position.
    engine::Ref<engine::ui::TextLabel> resumeText;
    /// The reticle, shown over the panel although the (still empty) screen is behind it.
    engine::Ref<engine::ui::RawImage> reticle;
    /// The two answers, and the gaze pointer that presses them.
    engine::Ref<engine::ui::Button> resumeButton;
    engine::Ref<engine::ui::Button> startOverButton;
    engine::Ref<GazePointer> gaze;

    /// Whether the film must not show yet: an offer stands, or a resumed film has not reached its
    /// position. Looks at the player's film first, so that a new one is judged before its first frame.
    bool holdsPicture();
    /// Whether the viewer is being asked.
    bool offered() const { return m_phase == Phase::Offered; }
    /// Where the offer would resume, in milliseconds.
    std::int64_t positionMs() const { return m_positionMs; }

    /// The viewer's two answers; nothing while no offer stands.
    void resume();
    void startOver();

    /// The resume button's text: the position as the bar shows the film's elapsed time.
    static std::string resumeLabel(double seconds, double lengthSeconds);

protected:
    void onFrame() override;

private:
    enum class Phase { None, Offered, Seeking };
    void follow();
    void finishSeek();
    // Whether the view's centre falls inside the graphic's rectangle.
    bool underGaze(const engine::ui::Graphic* graphic) const;
    void spareTheAnswerUnderGaze();

    Phase m_phase = Phase::None;
    std::string m_source;
    std::int64_t m_positionMs = 0;
    std::int64_t m_target = -1;
    std::uint64_t m_revision = 0;
    float m_waited = 0.0f;
    // The size the scene gave the resume text, before a long position is set smaller to fit.
    float m_fontSize = 0.0f;
    // Seconds the panel has been up.
    float m_shownFor = 0.0f;
};

} // namespace app
