/*
 * Checks the lines that RunMilestones returns after a frame: a scene shown, a seat chosen, the
 * first new picture. Each test loads a scene, steps the engine, paints a test pattern where a
 * picture is wanted and hands afterFrame a made-up time. The milestones remember what they have
 * told, so the order of calls within a test matters.
 */
#include "desktop/run_milestones.hpp"

#include "engine/engine.hpp"
#include "platform/desktop/test_pattern.hpp"
#include "platform/sim/video.hpp"
#include "theatre/environment_control.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A theatre reduced to what the milestones read: the viewer's rig and the screen's player.
class RunMilestonesTest : public ::testing::Test {
protected:
    RunMilestonesTest() {
        library.addVideo("/v/a.webm");
        engine.registerScene("Hall", [this](engine::Engine& e) {
            e.createObject("Rig").addComponent<EnvironmentControl>();
            platform::VideoPlayer& p = players.addVideoPlayer(e.createObject("Screen"));
            p.setSource("/v/a.webm");
            p.play();
        });
        // A scene with neither rig nor player, which the milestones must cope with too.
        engine.registerScene("Lobby", [](engine::Engine& e) { e.createObject("Nothing"); });
    }

    // Both helpers need the Hall scene loaded, since Lobby has neither component.
    EnvironmentControl& control() { return *engine.findFirst<EnvironmentControl>(); }
    platform::VideoPlayer& player() { return *engine.findFirst<platform::VideoPlayer>(); }
    // What the shell does for a simulated player after a step.
    void paint() {
        // 40 ms is longer than one frame at 30 per second, so a playing film moves on with each
        // call.
        engine.step(0.04f);
        platform::desktop::paintTestPattern(*player().outputTexture(), player().frame(), 30.0);
    }

    // players refers to library, so library is declared first. The engine comes after both and is
    // destroyed before them.
    platform::sim::SimMediaLibrary library;
    platform::sim::SimVideoPlayers players{library};
    engine::Engine engine;
    RunMilestones milestones;
};

TEST_F(RunMilestonesTest, TheSeatAndTheFirstPictureAfterItAreToldOnceWithTheirTimes) {
    engine.load("Hall");
    engine.step(0.02f);
    EXPECT_THAT(milestones.afterFrame(engine, 1.0), ElementsAre("scene Hall shown t=1.000"))
        << "a blank texture is no picture yet";
    paint();
    EXPECT_THAT(milestones.afterFrame(engine, 1.25), ElementsAre("first video frame t=1.250"))
        << "no seat in sight: the first picture of the scene";
    paint();
    EXPECT_THAT(milestones.afterFrame(engine, 1.5), IsEmpty());

    control().seatSelected = engine.find("Rig")->ref();
    EXPECT_THAT(milestones.afterFrame(engine, 2.0), ElementsAre("seat chosen t=2.000"))
        << "the picture already on screen is not the film after the seat";
    EXPECT_THAT(milestones.afterFrame(engine, 2.1), IsEmpty());
    paint();
    // 2.3456 is printed as 2.346, and the wait since the seat at 2.0 is 345.6 ms, rounded to 346.
    EXPECT_THAT(milestones.afterFrame(engine, 2.3456),
                ElementsAre("first video frame t=2.346 after_seat_ms=346"));
    paint();
    EXPECT_THAT(milestones.afterFrame(engine, 2.5), IsEmpty());

    // A new seat is a new wait for the film.
    control().seatSelected = {};
    // Giving up the seat is not told, but it lets the same seat be told again at 3.5.
    EXPECT_THAT(milestones.afterFrame(engine, 3.0), IsEmpty());
    control().seatSelected = engine.find("Rig")->ref();
    EXPECT_THAT(milestones.afterFrame(engine, 3.5), ElementsAre("seat chosen t=3.500"));
}

TEST_F(RunMilestonesTest, APausedFilmShowsNoNewPictureAndEachSceneIsToldWhenShown) {
    engine.load("Hall");
    engine.step(0.02f);
    control().seatSelected = engine.find("Rig")->ref();
    EXPECT_THAT(milestones.afterFrame(engine, 0.5),
                ElementsAre("scene Hall shown t=0.500", "seat chosen t=0.500"));
    // A paused player stays on its frame, so painting it again does not end the wait that began
    // with the seat.
    player().pause();
    paint();
    EXPECT_THAT(milestones.afterFrame(engine, 0.75), IsEmpty());

    engine.load("Lobby");
    engine.step(0.02f);
    EXPECT_THAT(milestones.afterFrame(engine, 1.0), ElementsAre("scene Lobby shown t=1.000"));
    EXPECT_THAT(milestones.afterFrame(engine, 1.1), IsEmpty());
}

} // namespace
} // namespace app::desktop
