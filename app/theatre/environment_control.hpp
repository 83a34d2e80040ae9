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
class VrRuntime;
}

namespace app {

class ResumeMemory;
class ResumeOffer;
class ToggleSwitch;

/// The theatre's controller, on the viewer's rig (named "VrPlayer", tagged "Player"): places the viewer
/// at the seat-selection viewpoint or at the chosen seat, starts and stops the screen's player, drives
/// the house lights, the subtitle display and the two panels from their switches every frame, and runs
/// the exit countdown. Scene references are weak; an unset one is skipped.
class EnvironmentControl : public engine::Behaviour {
public:
    /// Template of the seat indicator; each seat copies it. Not used here.
    engine::Ref<engine::Object> indicator;
    /// Object carrying the screen's video player: active plays, inactive stops and hides.
    engine::Ref<engine::Object> videoPlayer;
    /// The playback control bar.
    engine::Ref<engine::Object> videoControls;
    /// The chosen seat, or none while choosing.
    engine::Ref<engine::Object> seatSelected;
    /// The seat-selection viewpoint (position and rotation).
    engine::Ref<engine::Object> seatSelectionViewpoint;
    /// Ambient light while the house lights are off.
    engine::Colour lightsOutColour{0.0f, 0.0f, 0.0f, 1.0f};
    /// House lights switch: toggled means lights on.
    engine::Ref<ToggleSwitch> lightsSwitch;
    /// Sitting down leaves the house lights up instead of putting them out.
    bool lightsUpWhenSeated = false;
    engine::Ref<ToggleSwitch> subTitlesToggle;
    /// The subtitle display's object, shown while its switch is on, and never during the exit countdown.
    engine::Ref<engine::Object> subtitle;
    /// Text label of the message panel; its parent object is the panel.
    engine::Ref<engine::Object> exitMessage;
    /// World units from a seat's position to the viewpoint.
    engine::Vec3 playerPosOffset{0.0f, 0.5f, 0.15f};
    /// False: the viewer goes straight to the selection viewpoint and the video starts.
    bool hasSeatSelection = true;
    engine::Ref<ToggleSwitch> videoGalleryToggle;
    engine::Ref<ToggleSwitch> theatreGalleryToggle;
    /// The video gallery panel.
    engine::Ref<engine::Object> videoGallery;
    /// The theatre panel.
    engine::Ref<engine::Object> theatreObj;
    /// The View panel's switch: one side panel opens at a time, so each switch clears the others.
    engine::Ref<ToggleSwitch> viewPanelToggle;
    /// Seconds left in the exit countdown.
    std::int32_t counter = 0;

    /// The gaze pointer, which home turns off so that nothing is clicked during the exit countdown; set
    /// by the scene builder.
    engine::Ref<engine::Behaviour> gazePointer;
    /// The VR runtime that the exit countdown stops; set by the scene builder (may be null in tests).
    platform::VrRuntime* vrRuntime = nullptr;
    /// Where the film was left is written before the viewer leaves the theatre; may be none.
    engine::Ref<ResumeMemory> resumeMemory;
    /// While it holds the picture back (the viewer is asked where to start), the film stays hidden;
    /// may be none.
    engine::Ref<ResumeOffer> resumeOffer;

    /// Moves the viewer to `selectedSeat` plus playerPosOffset, puts the lights out and starts the
    /// player. Called by the seat behaviour, and at start where there is no seat choice.
    void onSeatSelected(engine::Object& selectedSeat);

    void changeSeat();
    void home();
    void gallery();
    void theatre();
    void viewPanel();
    void movieSelection();
    void theatreSelection();
    void changeAspectRatio();

    /// The exit countdown: `seconds` one-second steps on the message panel, then VR stops and
    /// "StorageAccess" loads.
    engine::Sequence countdown(std::int32_t seconds);
    /// What the message panel says with `seconds` left of the countdown.
    static std::string leavingText(std::int32_t seconds);

    /// True from home on: the viewer is leaving VR, and the film and the control bar stay hidden.
    bool leaving() const { return m_leaving; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    void moveToSelectionViewpoint();
    bool pictureHeld();
    void rememberPosition();

    // Set by home: the countdown to leave VR has begun, and the screen stays dark until the load.
    bool m_leaving = false;
    // Whether the offer held the picture back at the last look, so that the void shows the film once
    // it lets go.
    bool m_pictureHeld = false;
};

} // namespace app
