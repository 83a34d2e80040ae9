/*
 * Turns the state of the switches into what the viewer sees, once per frame, and carries the
 * viewer between choosing a seat, watching and leaving. Taking a seat fills seatSelected, which
 * lets onFrame past its early return to manage the film and the panels; changeSeat empties it
 * again. The panel handlers only clear switches, and the panels themselves follow in onFrame. home
 * sets m_leaving, which freezes the film's state while the countdown runs as a sequence and ends
 * by loading another scene.
 */
#include "theatre/environment_control.hpp"

#include "common/evening.hpp"
#include "controls/toggle_switch.hpp"
#include "theatre/resume_memory.hpp"
#include "theatre/resume_offer.hpp"
#include "theatre/select_seat.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/vr.hpp"

#include <string>

namespace app {

namespace {

constexpr engine::Colour kLightsOn{1.0f, 1.0f, 1.0f, 1.0f};

void setActive(const engine::Ref<engine::Object>& object, bool active) {
    if (object)
        object->setActive(active);
}

} // namespace

void EnvironmentControl::onStart() {
    moveToSelectionViewpoint();
    // Without a seat choice the viewpoint itself serves as the seat, so the player offset and the
    // identity rotation apply to it too.
    if (!hasSeatSelection && seatSelectionViewpoint)
        onSeatSelected(*seatSelectionViewpoint);
}

void EnvironmentControl::moveToSelectionViewpoint() {
    if (seatSelectionViewpoint) {
        const engine::Transform& viewpoint = seatSelectionViewpoint->transform();
        transform().setPositionAndRotation(viewpoint.position(), viewpoint.rotation());
    }
}

void EnvironmentControl::onSeatSelected(engine::Object& selectedSeat) {
    if (lightsSwitch)
        lightsSwitch->toggled = lightsUpWhenSeated;
    seatSelected = selectedSeat.ref();
    if (engine::Object* player = engine().findWithTag("Player")) {
        player->transform().setPosition(selectedSeat.transform().position() + playerPosOffset);
        player->transform().setRotation(engine::identityRotation());
    }
    // The hold is read before the film is started, so that a film being asked about is not started
    // even for one frame. Storing it also lets onFrame notice the moment the offer lets go.
    m_pictureHeld = pictureHeld();
    setActive(videoPlayer, !m_pictureHeld);
}

bool EnvironmentControl::pictureHeld() {
    ResumeOffer* offer = resumeOffer.get();
    return offer != nullptr && offer->holdsPicture();
}

void EnvironmentControl::rememberPosition() {
    if (ResumeMemory* memory = resumeMemory.get())
        memory->remember();
}

void EnvironmentControl::onFrame() {
    // Runs ahead of the early return below, so the lights switch works while a seat is being
    // chosen. An unset switch counts as lights out.
    engine().setAmbientLight(lightsSwitch && lightsSwitch->toggled ? kLightsOn : lightsOutColour);
    // The countdown's panel sits before the eye, where a cue could run under it.
    setActive(subtitle, !m_leaving && subTitlesToggle && subTitlesToggle->toggled);
    // Leaving VR hides the player for good: the panel rule below would bring the film back on the
    // next frame and play it through the countdown.
    if (!seatSelected || m_leaving)
        return;
    // Kept for the void, where the film is touched only during a hold and on the frame after it:
    // held then released gives wasHeld true and m_pictureHeld false, which shows the film once.
    const bool wasHeld = m_pictureHeld;
    m_pictureHeld = pictureHeld();
    if (engine().activeSceneName() == "void") {
        // The void's panels leave the film alone: only the offer's hold hides it.
        if (m_pictureHeld || wasHeld)
            setActive(videoPlayer, !m_pictureHeld);
        return;
    }

    // Read before this frame's panel changes, so the player follows a panel one frame later.
    const bool panelOpen = (videoGallery && videoGallery->isActiveInTree()) ||
                           (theatreObj && theatreObj->isActiveInTree());
    setActive(videoPlayer, !panelOpen && !m_pictureHeld);

    if (videoGalleryToggle && videoGalleryToggle->toggled) {
        setActive(videoGallery, true);
        setActive(theatreObj, false);
    } else {
        setActive(videoGallery, false);
    }
    // Runs after the gallery's block and so wins: with both switches on, the gallery is closed
    // again and the theatre panel stays open.
    if (theatreGalleryToggle && theatreGalleryToggle->toggled) {
        setActive(videoGallery, false);
        setActive(theatreObj, true);
    } else {
        setActive(theatreObj, false);
    }
}

// Clears the two other switches but does not set its own.
void EnvironmentControl::gallery() {
    if (theatreGalleryToggle)
        theatreGalleryToggle->toggled = false;
    if (viewPanelToggle)
        viewPanelToggle->toggled = false;
}

void EnvironmentControl::theatre() {
    if (videoGalleryToggle)
        videoGalleryToggle->toggled = false;
    if (viewPanelToggle)
        viewPanelToggle->toggled = false;
}

void EnvironmentControl::viewPanel() {
    if (videoGalleryToggle)
        videoGalleryToggle->toggled = false;
    if (theatreGalleryToggle)
        theatreGalleryToggle->toggled = false;
}

void EnvironmentControl::changeSeat() {
    evening(engine()).seatSelected.reset();
    // An empty seatSelected makes onFrame return early; otherwise its panel rule could turn the
    // film back on in the next frame, undoing the switch-off below.
    seatSelected.reset();
    moveToSelectionViewpoint();
    setActive(videoPlayer, false);
    if (lightsSwitch)
        lightsSwitch->toggled = true;
    offerSeats(engine(), true);
}

void EnvironmentControl::home() {
    // Written while the film is still active, ahead of the switch-off below.
    rememberPosition();
    if (engine::Behaviour* pointer = gazePointer.get())
        pointer->setEnabled(false);
    if (exitMessage)
        if (engine::Object* panel = exitMessage->parent())
            panel->setActive(true);
    setActive(videoControls, false);
    setActive(videoPlayer, false);
    m_leaving = true;
    startSequence(countdown(10));
}

// Each step waits first and writes afterwards, so with 10 the first text appears after one second
// and the scene load comes after ten. A count of zero or less goes straight to stopping VR.
engine::Sequence EnvironmentControl::countdown(std::int32_t seconds) {
    counter = seconds;
    while (counter > 0) {
        co_await engine::seconds(1.0f);
        if (exitMessage)
            if (auto* label = exitMessage->getComponent<engine::ui::TextLabel>())
                label->text = leavingText(counter);
        --counter;
    }
    engine::Log& log = engine().log();
    log.info("Stopping XR...");
    // The runtime is stopped before it is deinitialized, and both come before the load. Without a
    // runtime the load still happens.
    if (vrRuntime)
        vrRuntime->stop();
    log.info("XR stopped.");
    log.info("Deinitializing XR...");
    if (vrRuntime)
        vrRuntime->deinitialize();
    log.info("XR deinitialized.");
    engine().load("StorageAccess");
}

std::string EnvironmentControl::leavingText(std::int32_t seconds) {
    return "Leaving the theatre in " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
           ". You can take off the headset.";
}

void EnvironmentControl::movieSelection() {
    rememberPosition();
    engine().load("MovieSelection");
}

void EnvironmentControl::theatreSelection() {
    rememberPosition();
    engine().load("TheatreSelection");
}

void EnvironmentControl::changeAspectRatio() {}

} // namespace app
