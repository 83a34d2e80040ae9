/*
 * Follows a visit to the theatre through EnvironmentControl: arriving, choosing and changing
 * seats, lights, subtitles, panels and leaving. Choosing a seat acts at once on the viewer and on
 * the evening's record, while switches are read in the frame update, so those tests run a frame
 * before looking. The player also depends on the panels' state as the frame found it, which makes
 * it trail them by one frame. The scenes differ in their rules: "bench" seats the viewer without
 * asking, and "void" ignores the panels.
 */
#include "theatre_test_support.hpp"

#include <glm/gtc/epsilon.hpp>

#include <vector>

namespace app::test {
namespace {

// Compares each component on its own with a tolerance of 1e-4, so one axis that is off fails the
// whole test.
bool near(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so the limit lets
// through about half a degree.
bool sameRotation(const engine::Quat& a, const engine::Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

// Keeps only information lines, in the order logged, so that warnings or other levels do not
// disturb an exact comparison.
std::vector<std::string> infoLines(const engine::Log& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Information)
            lines.push_back(line.text);
    return lines;
}

using EnvironmentControlTest = TheatreTest;

TEST_F(EnvironmentControlTest, StartsAtTheSelectionViewpointWithLightsOnAndThePlayerOff) {
    enter("theatre");
    EXPECT_TRUE(near(t.rig->transform().position(), t.viewpoint->transform().position()));
    EXPECT_TRUE(sameRotation(t.rig->transform().rotation(), t.viewpoint->transform().rotation()));
    EXPECT_FALSE(t.control->seatSelected);
    // Until a seat is chosen the screen object stays inactive, which also keeps the film from
    // starting.
    EXPECT_FALSE(t.screen->isActive());
    EXPECT_EQ(engine.ambientLight(), engine::Colour(1.0f));
    EXPECT_EQ(t.control->playerPosOffset, engine::Vec3(0.0f, 0.5f, 0.15f));
}

TEST_F(EnvironmentControlTest, WithoutSeatChoiceTheViewerSitsAtTheViewpointAndTheFilmPlays) {
    enter("bench");
    EXPECT_TRUE(near(t.rig->transform().position(), engine::Vec3(0.0f, 2.5f, -3.85f)));
    EXPECT_TRUE(sameRotation(t.rig->transform().rotation(), engine::identityRotation()));
    // The viewpoint itself is recorded as the seat. Later updates therefore treat the viewer as
    // seated and let the film play.
    EXPECT_EQ(t.control->seatSelected, t.viewpoint);
    EXPECT_FALSE(t.lights->toggled);
    // The lights switch is already off on arrival, but the ambient light follows it only in the
    // frame update.
    run(1);
    EXPECT_EQ(engine.ambientLight(), kLightsOut);
    EXPECT_TRUE(t.screen->isActiveInTree());
    EXPECT_TRUE(t.player->isPlaying());
    EXPECT_EQ(t.player->source(), kFilm);
}

TEST_F(EnvironmentControlTest, ChoosingASeatPutsTheLightsOutMovesTheViewerAndPlays) {
    enter("theatre");
    // The position, the colliders and the click are checked without running a frame, so seat() has
    // to do all of that before it returns.
    seatOf(t.seatA).seat();
    EXPECT_EQ(evening(engine).seatSelected, t.seatA);
    EXPECT_EQ(t.control->seatSelected, t.seatA);
    EXPECT_TRUE(near(t.rig->transform().position(), engine::Vec3(-1.0f, 0.5f, 3.15f)));
    EXPECT_TRUE(sameRotation(t.rig->transform().rotation(), engine::identityRotation()));
    // Every seat's collider goes off, the chosen one's included, not just those of the seats left
    // free.
    for (engine::Object* seat : {t.seatA, t.seatB})
        EXPECT_FALSE(seat->getComponent<engine::MeshCollider>()->enabled()) << seat->name();
    EXPECT_EQ(t.clickSound->playCount(), 1u);
    run(5);
    EXPECT_EQ(engine.ambientLight(), kLightsOut);
    EXPECT_TRUE(t.player->isPlaying());
    EXPECT_GT(t.player->frame(), 0);

    // The lights switch brings them back without leaving the seat.
    t.lights->toggled = true;
    run(1);
    EXPECT_EQ(engine.ambientLight(), engine::Colour(1.0f));
}

TEST_F(EnvironmentControlTest, SecondChoiceIsIgnored) {
    enter("theatre");
    seatOf(t.seatA).seat();
    seatOf(t.seatB).seat();
    // The first seat stands in the record and in the viewer's position, and the count of one click
    // shows that the refused choice made no sound either.
    EXPECT_EQ(evening(engine).seatSelected, t.seatA);
    EXPECT_TRUE(near(t.rig->transform().position(), engine::Vec3(-1.0f, 0.5f, 3.15f)));
    EXPECT_EQ(t.clickSound->playCount(), 1u);
}

TEST_F(EnvironmentControlTest, ASecondVisitStartsWithNoSeat) {
    enter("theatre");
    seatOf(t.seatA).seat();
    run(1);
    enter("MovieSelection");
    // The evening's record outlives a single scene, so a seat left in it would carry over to the
    // next visit. Going to the selection screen clears it.
    EXPECT_FALSE(evening(engine).seatSelected);

    enter("theatre");
    EXPECT_FALSE(evening(engine).seatSelected);
    EXPECT_FALSE(t.control->seatSelected);
    seatOf(t.seatB).seat();
    EXPECT_EQ(evening(engine).seatSelected, t.seatB);
    EXPECT_TRUE(near(t.rig->transform().position(), engine::Vec3(1.0f, 0.5f, 3.15f)));
}

TEST_F(EnvironmentControlTest, ChangeSeatBringsBackTheLightsAndTheSeats) {
    enter("theatre");
    seatOf(t.seatA).seat();
    run(2);
    // Undoes what seat() did: the record, the viewer's place, the player, the lights switch and
    // the colliders all return before the next frame.
    t.control->changeSeat();
    EXPECT_FALSE(evening(engine).seatSelected);
    EXPECT_FALSE(t.control->seatSelected);
    EXPECT_TRUE(near(t.rig->transform().position(), t.viewpoint->transform().position()));
    EXPECT_TRUE(sameRotation(t.rig->transform().rotation(), t.viewpoint->transform().rotation()));
    EXPECT_FALSE(t.screen->isActive());
    EXPECT_TRUE(t.lights->toggled);
    for (engine::Object* seat : {t.seatA, t.seatB})
        EXPECT_TRUE(seat->getComponent<engine::MeshCollider>()->enabled()) << seat->name();
    // The switch was already turned on above, but the light itself needs this frame. The same
    // frame shows that the update does not wake the player while no seat is chosen.
    run(1);
    EXPECT_EQ(engine.ambientLight(), engine::Colour(1.0f));
    EXPECT_FALSE(t.screen->isActive()) << "no seat: the frame update leaves the player alone";

    // The colliders are back and the record is empty, so a new choice is accepted where a second
    // one would have been ignored.
    seatOf(t.seatB).seat();
    EXPECT_EQ(evening(engine).seatSelected, t.seatB);
    EXPECT_TRUE(t.screen->isActive());
}

// No seat is chosen anywhere in this test, so the subtitle's state can come only from its switch,
// read once a frame.
TEST_F(EnvironmentControlTest, SubtitlesFollowTheirSwitchBeforeASeatIsChosen) {
    enter("theatre");
    EXPECT_FALSE(t.subtitle->isActive());
    t.subtitles->toggled = true;
    run(1);
    EXPECT_TRUE(t.subtitle->isActive());
    t.subtitles->toggled = false;
    run(1);
    EXPECT_FALSE(t.subtitle->isActive());
}

TEST_F(EnvironmentControlTest, OpeningAPanelStopsThePlayerAndClosingItBringsItBackAFrameLater) {
    enter("theatre");
    seatOf(t.seatA).seat();
    run(2);
    ASSERT_TRUE(t.player->isPlaying());

    t.galleryToggle->toggled = true;
    run(1);
    EXPECT_TRUE(t.videoGallery->isActive());
    EXPECT_FALSE(t.theatrePanel->isActive());
    // The update reads the panels before it applies the switches, so in this frame it still found
    // the gallery closed.
    EXPECT_TRUE(t.screen->isActive()) << "the player follows the panel one frame later";
    run(1);
    EXPECT_FALSE(t.screen->isActive());
    EXPECT_FALSE(t.player->isPlaying());
    // Remembered so that the end of the test can show the film goes on from here and does not
    // start over.
    const std::int64_t stoppedAt = t.player->frame();

    // The theatre switch's click clears the gallery switch: only its own panel shows.
    t.theatreToggle->toggled = true;
    t.control->theatre();
    EXPECT_FALSE(t.galleryToggle->toggled);
    run(1);
    EXPECT_FALSE(t.videoGallery->isActive());
    EXPECT_TRUE(t.theatrePanel->isActive());
    EXPECT_FALSE(t.screen->isActive());

    // And the other way round.
    t.galleryToggle->toggled = true;
    t.control->gallery();
    EXPECT_FALSE(t.theatreToggle->toggled);
    run(1);
    EXPECT_TRUE(t.videoGallery->isActive());
    EXPECT_FALSE(t.theatrePanel->isActive());

    // Both switches on: the theatre panel wins.
    t.theatreToggle->toggled = true;
    run(1);
    EXPECT_FALSE(t.videoGallery->isActive());
    EXPECT_TRUE(t.theatrePanel->isActive());

    // Closing takes two frames, just as opening did: the first hides the panels, and the second
    // finds them hidden and brings the player back.
    t.galleryToggle->toggled = false;
    t.theatreToggle->toggled = false;
    run(1);
    EXPECT_FALSE(t.videoGallery->isActive());
    EXPECT_FALSE(t.theatrePanel->isActive());
    EXPECT_FALSE(t.screen->isActive()) << "the panels were open when this frame read them";
    run(1);
    EXPECT_TRUE(t.screen->isActive());
    EXPECT_TRUE(t.player->isPlaying());
    EXPECT_GE(t.player->frame(), stoppedAt);
}

TEST_F(EnvironmentControlTest, TheVoidTheatreIgnoresThePanels) {
    enter("void");
    seatOf(t.seatA).seat();
    t.galleryToggle->toggled = true;
    t.theatreToggle->toggled = true;
    // Three frames are more than the two in which an open panel would have stopped the player, so
    // a delayed effect would show too.
    run(3);
    EXPECT_FALSE(t.videoGallery->isActive());
    EXPECT_FALSE(t.theatrePanel->isActive());
    EXPECT_TRUE(t.screen->isActive());
    EXPECT_TRUE(t.player->isPlaying());
    // The lights and subtitles still follow their switches there.
    EXPECT_EQ(engine.ambientLight(), kLightsOut);
}

TEST_F(EnvironmentControlTest, SelectionScreensLoadByName) {
    // Lambdas without captures convert to plain function pointers, which lets both operations
    // share one table. The pair's type has to be spelled out for that conversion to happen.
    const std::pair<void (*)(EnvironmentControl&), const char*> cases[] = {
        {[](EnvironmentControl& c) { c.movieSelection(); }, "MovieSelection"},
        {[](EnvironmentControl& c) { c.theatreSelection(); }, "TheatreSelection"},
    };
    for (const auto& [operation, scene] : cases) {
        SCOPED_TRACE(scene);
        enter("theatre");
        // VR is started so that the last check means something: moving to a selection screen
        // leaves it running, unlike home(), which shuts it down.
        sim.vr.initialize();
        sim.vr.start();
        operation(*t.control);
        run(1);
        EXPECT_EQ(engine.activeSceneName(), scene);
        EXPECT_TRUE(sim.vr.isRunning());
    }
}

// The number is followed by the singular only for 1, so the cases stand on both sides of that
// border.
TEST(LeavingText, SaysHowLongAndWhatToDo) {
    EXPECT_EQ(EnvironmentControl::leavingText(10),
              "Leaving the theatre in 10 seconds. You can take off the headset.");
    EXPECT_EQ(EnvironmentControl::leavingText(2),
              "Leaving the theatre in 2 seconds. You can take off the headset.");
    EXPECT_EQ(EnvironmentControl::leavingText(1),
              "Leaving the theatre in 1 second. You can take off the headset.");
}

// The countdown takes ten seconds, or forty steps. The message and counter change on every fourth
// step, and VR is shut down only on the last one.
TEST_F(EnvironmentControlTest, HomeCountsDownOnThePanelThenStopsVrAndLoadsStorage) {
    enter("theatre");
    sim.vr.initialize();
    sim.vr.start();
    seatOf(t.seatA).seat();
    t.subtitles->toggled = true;
    run(5);
    ASSERT_TRUE(t.subtitle->isActive());
    // Drops what entering and seating may have logged, so the shutdown lines can be compared as a
    // complete list.
    engine.log().clear();

    // Whole frames of 0.25 s: four per second of the countdown.
    constexpr float kStep = 0.25f;
    // Blocks the pointer and swaps the controls for the message panel at once, before any time has
    // passed. The counter still reads 10 here.
    t.control->home();
    EXPECT_FALSE(t.pointer->enabled());
    EXPECT_TRUE(t.messagePanel->isActive());
    EXPECT_FALSE(t.controls->isActive());
    EXPECT_FALSE(t.screen->isActive());
    EXPECT_EQ(t.control->counter, 10);

    // After the first second the text says 10 seconds and the counter is 9; after the ninth the
    // text says 2 and the counter is 1.
    for (int second = 1; second <= 9; ++second) {
        SCOPED_TRACE(second);
        for (int i = 0; i < 3; ++i)
            sim.step(kStep);
        // Three steps make 0.75 s, so the previous text must still stand. In the first second that
        // is "Goodbye"; in the second it is leavingText(10), as 12 - 2 gives 10.
        EXPECT_EQ(t.message->text, second == 1 ? "Goodbye" : EnvironmentControl::leavingText(12 - second));
        sim.step(kStep);
        EXPECT_EQ(t.message->text, EnvironmentControl::leavingText(11 - second));
        EXPECT_EQ(t.control->counter, 10 - second);
        EXPECT_FALSE(t.screen->isActive()); // the film does not come back during the countdown
        EXPECT_FALSE(t.subtitle->isActive()) << "a cue would run under the message panel";
        EXPECT_TRUE(infoLines(engine.log()).empty());
        EXPECT_EQ(engine.activeSceneName(), "theatre");
    }
    // The tenth second: VR must still run at 9.75 s, and the single step after that does the whole
    // shutdown and loads the next scene.
    for (int i = 0; i < 3; ++i)
        sim.step(kStep);
    EXPECT_TRUE(sim.vr.isRunning());
    sim.step(kStep);
    // XR is stopped before it is deinitialized, and each stage reports that it is done before the
    // next begins.
    EXPECT_EQ(infoLines(engine.log()),
              (std::vector<std::string>{"Stopping XR...", "XR stopped.", "Deinitializing XR...",
                                        "XR deinitialized."}));
    EXPECT_FALSE(sim.vr.isRunning());
    EXPECT_FALSE(sim.vr.isInitialized());
    EXPECT_EQ(engine.activeSceneName(), "StorageAccess");
    EXPECT_EQ(engine.findFirst<GazePointer>(), nullptr);
}

} // namespace
} // namespace app::test
