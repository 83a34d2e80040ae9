// The head-tracking lock: its countdown and hint second by second, the shake that releases it, the
// touch that turns the view ahead, and the lock switch on a real theatre's control bar.

#include "controls/toggle_switch.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/head_tracking_lock.hpp"
#include "theatre/video_manager.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace app::test {
namespace {

using engine::Object;

constexpr float kTick = 0.1f; // ten frames make one second exactly on the engine's microsecond clock
const std::string kFilm = "/videos/film.mp4";
// Differs from the white that the lock gives its message, so the timeline test can see that the
// colour was really set.
const engine::Colour kRed{1.0f, 0.0f, 0.0f, 1.0f};
// The rig and head turns differ, so a view that lost either of them does not pass for the tracked
// one.
const engine::Quat kRigTurn = glm::angleAxis(glm::radians(90.0f), engine::kUp);
const engine::Quat kHeadTurn = glm::angleAxis(glm::radians(30.0f), engine::kUp);

// Gives the singular for 1 only: "in 1 second." but "in 5 seconds."
std::string lockText(int n) {
    return "Look at the screen: the view locks in " + std::to_string(n) + (n == 1 ? " second." : " seconds.");
}
const std::string kShakeText = "Shake the phone to unlock the view.";

bool sameRotation(const engine::Quat& a, const engine::Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.99999 allows about half a
    // degree, while a 30 degree head turn gives 0.966 and fails.
    return std::abs(glm::dot(a, b)) > 0.99999f;
}

// A rig turned a quarter about y with a head-tracked camera, a message panel, the lock switch and a
// paused-or-playing video, with the VR runtime running so that the pose driver tracks.
class LockTest : public ::testing::Test {
protected:
    LockTest() {
        // 2500 frames at 25 per second make 100 s, longer than any test here runs, so a video that
        // is not playing was not simply over.
        sim.media.addVideo(kFilm, {.frameRate = 25.0, .frameCount = 2500});
        engine.registerScene("theatre", [this](engine::Engine& e) { build(e); });
        engine.load("theatre");
        sim.vr.initialize();
        sim.vr.start();
        sim.vr.setHeadRotation(kHeadTurn);
        // One frame lets the pose driver put the head's turn on the camera, so every test starts
        // with a tracked view.
        sim.step(kTick);
        player->play();
    }

    // Fills the fixture's raw pointers, which stay good because the scene is loaded once per test.
    // The lock's message, switch and video manager are wired by hand; its pose driver is left for
    // the lock to find.
    void build(engine::Engine& e) {
        rig = &e.createObject({.name = "VrPlayer", .tag = "Player", .rotation = kRigTurn});
        camera = &e.createObject(
            {.name = "Camera", .tag = std::string(engine::Camera::kViewCameraTag), .parent = rig});
        camera->addComponent<engine::Camera>();
        driver = &sim.vr.addHeadPoseDriver(*camera);

        panel = &e.createObject({.name = "MessagePanel", .active = false});
        Object& message = e.createObject({.name = "Message", .parent = panel});
        label = &message.addComponent<engine::ui::TextLabel>();
        // This text and the red colour stay until the lock first writes its message, which lets a
        // test tell an untouched label from a written one.
        label->text = "old";
        label->colour = kRed;

        toggle = &e.createObject("LockSwitch").addComponent<ToggleSwitch>();
        Object& screen = e.createObject("Screen");
        player = &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(screen));
        player->setSource(kFilm);
        auto& manager = e.createObject("Controls").addComponent<VideoManager>();
        manager.videoPlayer = player;

        lock = &e.createObject("Lock").addComponent<HeadTrackingLock>();
        lock->exitMessage = &message;
        lock->gyroToggle = toggle;
        lock->videoManager = &manager;
    }

    // Rounded to whole frames, because the float division can land just under a whole number and a
    // plain cast would then drop a frame. 2.9 s, for example, gives 29 frames.
    void seconds(float s) { sim.run(static_cast<int>(std::lround(s / kTick)), kTick); }
    bool tracking() const { return driver->enabled(); }
    bool panelShown() const { return panel->isActiveInTree(); }
    // The acceleration lasts for exactly one frame and then returns to rest, so a shake also moves
    // time on by 0.1 s.
    void shake(engine::Vec3 acceleration) {
        engine.input().acceleration = acceleration;
        sim.step(kTick);
        engine.input().acceleration = {0.0f, -1.0f, 0.0f};
    }

    engine::Engine engine;
    // Built on the engine, so it has to be declared after it; it is then also destroyed first.
    platform::sim::SimPlatform sim{engine};
    Object* rig = nullptr;
    Object* camera = nullptr;
    platform::HeadPoseDriver* driver = nullptr;
    Object* panel = nullptr;
    engine::ui::TextLabel* label = nullptr;
    ToggleSwitch* toggle = nullptr;
    platform::sim::SimVideoPlayer* player = nullptr;
    HeadTrackingLock* lock = nullptr;
};

TEST_F(LockTest, TakesThePoseDriverOfTheViewCamera) {
    // build() did not set the driver, so the lock has found it through the view camera.
    EXPECT_EQ(lock->poseDriver.get(), driver);
}

TEST_F(LockTest, TimelineSecondBySecond) {
    // The constructor left the video playing; it is paused here to see the lock resume it at the
    // fifth second.
    player->pause();
    lock->stop();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(label->text, "old");

    struct Second {
        std::string text;
        bool tracking;
        bool shown;
    };
    // Entry i is the state after i + 1 seconds. The count goes from 5 to 1 in the first five
    // seconds, tracking stops together with the 1, the hint shows from second 6, and the panel
    // closes at second 10.
    const std::vector<Second> timeline = {
        {lockText(5), true, true},  {lockText(4), true, true},  {lockText(3), true, true},
        {lockText(2), true, true},  {lockText(1), false, true}, {kShakeText, false, true},
        {kShakeText, false, true},  {kShakeText, false, true},  {kShakeText, false, true},
        {kShakeText, false, false}, {kShakeText, false, false},
    };
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        SCOPED_TRACE("second " + std::to_string(i + 1));
        // Nine frames must still show the previous entry and the tenth the new one, which pins
        // each change to the full second.
        seconds(0.9f);
        // Nothing changes within a second.
        EXPECT_EQ(label->text, i == 0 ? "old" : timeline[i - 1].text);
        seconds(0.1f);
        EXPECT_EQ(label->text, timeline[i].text);
        EXPECT_EQ(tracking(), timeline[i].tracking);
        EXPECT_EQ(panelShown(), timeline[i].shown);
        if (i == 4) {
            EXPECT_TRUE(player->isPlaying()) << "a paused video resumes when the view freezes";
        }
    }
    EXPECT_EQ(label->colour, engine::Colour(1.0f));
    // Both the countdown and the hint have ended, and nothing is left running behind the closed
    // panel.
    EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(LockTest, APlayingVideoIsNotPausedByTheLock) {
    lock->stop();
    seconds(5.0f);
    EXPECT_TRUE(player->isPlaying());
}

// One counter served both sequences, so a second lock made both count twice as fast, skip numbers,
// show 0 and, from an old hint, hide the panel mid-countdown. A new lock now replaces the old one.
TEST_F(LockTest, ANewLockRestartsTheCountdownCleanly) {
    struct Case {
        const char* name;
        float secondLockAt;
    };
    // Counted from the first lock: 2.5 s lies before the view freezes at 5 s, 7 s lies within the
    // hint, and 9 s is one second before the panel would close.
    for (const Case c : {Case{"during the countdown", 2.5f}, Case{"during the hint", 7.0f},
                         Case{"at the last second of the hint", 9.0f}}) {
        SCOPED_TRACE(c.name);
        lock->stop();
        seconds(c.secondLockAt);
        lock->stop();
        for (int n = 5; n >= 1; --n) {
            seconds(1.0f);
            EXPECT_EQ(label->text, lockText(n));
            EXPECT_TRUE(panelShown());
            // A lock renewed at 2.5 s finds the view still tracking and freezes it when the count
            // reaches 1. In the later cases the first lock froze it at 5 s, and it stays frozen
            // through the whole new count.
            EXPECT_EQ(tracking(), n > 1 && c.secondLockAt < 5.0f) << n;
        }
        EXPECT_FALSE(tracking());
        seconds(1.0f);
        EXPECT_EQ(label->text, kShakeText);
        // The hint began one second ago and the panel closes four seconds later, ten seconds after
        // the second lock.
        seconds(4.0f);
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(engine.runningSequences(), 0u);
        // The squared length is 9, above the threshold of 7, so the view is released and the next
        // case starts with tracking on.
        shake({3.0f, 0.0f, 0.0f});
        ASSERT_TRUE(tracking());
    }
}

TEST_F(LockTest, ShakeThreshold) {
    // Squared length exactly 7 as the behaviour computes it, and the next float above that.
    const auto squared = [](float y) {
        return glm::dot(engine::Vec3(2.0f, y, 0.0f), engine::Vec3(2.0f, y, 0.0f));
    };
    // 2 squared plus 3 is 7, so the wanted y lies near the root of 3. The search starts one float
    // below it and climbs until the rounded result reaches 7.
    float y = std::nextafter(std::sqrt(3.0f), 0.0f);
    while (squared(y) < 7.0f)
        y = std::nextafter(y, 2.0f);
    // Rounding could make the climb step over 7, and the case for the exact limit would then test
    // nothing.
    ASSERT_EQ(squared(y), 7.0f);
    float above = y;
    while (squared(above) <= 7.0f)
        above = std::nextafter(above, 2.0f);
    // The second vector points the other way, since only the length counts and not the direction.
    const engine::Vec3 atSeven{2.0f, y, 0.0f}, justAbove{-2.0f, -above, 0.0f};

    struct Case {
        const char* name;
        engine::Vec3 acceleration;
        bool unlocks;
    };
    for (const Case c :
         {Case{"at rest", {0.0f, -1.0f, 0.0f}, false}, Case{"exactly 7", atSeven, false},
          Case{"just above 7", justAbove, true}, Case{"firm shake", {2.0f, -2.0f, 1.0f}, true}}) {
        SCOPED_TRACE(c.name);
        // Switched on by hand, so that an unlock can be seen to switch it off again.
        toggle->toggled = true;
        lock->stop();
        // Past the freeze at 5 s and one second into the shake text's turn, where a shake is able
        // to unlock.
        seconds(6.0f);
        ASSERT_FALSE(tracking());
        shake(c.acceleration);
        EXPECT_EQ(tracking(), c.unlocks);
        EXPECT_EQ(toggle->toggled, !c.unlocks);
        if (c.unlocks) {
            EXPECT_EQ(label->text, "");
            EXPECT_FALSE(panelShown());
        }
        // Runs past the tenth second so that the hint is over. The cases that did not unlock left
        // the driver off, so it is turned on for the next one.
        seconds(4.0f);
        driver->setEnabled(true);
    }
}

TEST_F(LockTest, AShakeWhileCountingDownChangesNothing) {
    toggle->toggled = true;
    lock->stop();
    seconds(2.0f);
    shake({3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(toggle->toggled);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(label->text, lockText(4));
    // 2 s, one frame of shaking and 2.9 s make 5 s, so the view froze on time: the shake neither
    // stopped nor delayed the countdown.
    seconds(2.9f);
    EXPECT_FALSE(tracking());
}

TEST_F(LockTest, AShakeDuringTheHintUnlocksAtOnceAndThePanelStaysHidden) {
    lock->stop();
    // One second after the hint began, with three more to go before it ends.
    seconds(7.0f);
    shake({3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(tracking());
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(label->text, "");
    // The hint runs on, rewriting the hidden label, and hides the panel again at its end.
    seconds(1.0f);
    EXPECT_EQ(label->text, kShakeText);
    EXPECT_FALSE(panelShown());
    // This passes the tenth second after the lock, where the hint ends; its end must not turn
    // tracking off again.
    seconds(3.0f);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(tracking());

    // The next lock shows its countdown and hint as the first did.
    lock->stop();
    EXPECT_TRUE(panelShown());
    seconds(1.0f);
    EXPECT_EQ(label->text, lockText(5));
    seconds(5.0f);
    EXPECT_EQ(label->text, kShakeText);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(tracking());
}

TEST_F(LockTest, TouchTurnsTheViewAheadOnlyWhileLocked) {
    // The camera is a child of the rig, so its rotation in the world is the rig's turn with the
    // head's applied within it.
    const engine::Quat tracked = kRigTurn * kHeadTurn;
    ASSERT_TRUE(sameRotation(camera->transform().rotation(), tracked));

    // Tracking: the pose driver puts the head back within the same frame.
    engine.input().touches.push_back({});
    sim.step(kTick);
    EXPECT_TRUE(sameRotation(camera->transform().rotation(), tracked));
    engine.input().touches.clear();

    lock->stop();
    seconds(5.0f);
    ASSERT_FALSE(tracking());
    // The head turns back to straight ahead, but with the driver off this must not reach the
    // camera.
    sim.vr.setHeadRotation(engine::identityRotation());
    sim.step(kTick);
    EXPECT_TRUE(sameRotation(camera->transform().rotation(), tracked)) << "the view stays where it froze";

    engine.input().touches.push_back({});
    sim.step(kTick);
    engine.input().touches.clear();
    seconds(1.0f);
    // A touch of a single frame is enough, and the view stays ahead afterwards. Ahead is meant in
    // the world: the rig's quarter turn is no longer in the result.
    EXPECT_TRUE(sameRotation(camera->transform().rotation(), engine::identityRotation()));
}

// The lock switch on a real theatre's control bar, through its button.
class LockSwitchTest : public ::testing::Test {
protected:
    LockSwitchTest() {
        engine.registerScene("theatre", [this](engine::Engine& e) {
            // Without a seat choice the viewer is seated from the start, which the control bar
            // needs in order to show.
            parts = scenes::makeTheatreParts(e, sim.services(), settings, {.hasSeatSelection = false});
            lock = &scenes::addLockControl(e, parts);
        });
        engine.load("theatre");
        // Seated at once, looking up into empty space: the control bar shows.
        sim.vr.setHeadRotation(glm::angleAxis(glm::radians(-80.0f), engine::kRight));
        sim.run(5, kTick);
    }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    Settings settings;
    scenes::TheatreParts parts;
    HeadTrackingLock* lock = nullptr;
};

TEST_F(LockSwitchTest, TurningTheSwitchOnLocksAndTurningItOffDoesNot) {
    ASSERT_NE(lock->gyroToggle.get(), nullptr);
    Object* lockSwitch = &lock->gyroToggle->object();
    EXPECT_EQ(lockSwitch->name(), "HeadLock");
    auto* toggle = lockSwitch->getComponent<ToggleSwitch>();
    auto* button = lockSwitch->getComponent<engine::ui::Button>();
    ASSERT_NE(lock->videoManager.get(), nullptr);
    ASSERT_EQ(lock->gyroToggle.get(), toggle);
    Object* message = lock->exitMessage.get();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->name(), "ExitMessage");
    // The button has to be live before the click, so this also confirms that the bar is showing.
    ASSERT_TRUE(button->isLive());

    button->click();
    EXPECT_TRUE(toggle->toggled);
    EXPECT_TRUE(message->parent()->isActiveInTree());
    // Switching on has started exactly one sequence, the countdown.
    EXPECT_EQ(engine.runningSequences(), 1u);
    sim.run(10, kTick);
    EXPECT_EQ(message->getComponent<engine::ui::TextLabel>()->text, lockText(5));

    button->click();
    EXPECT_FALSE(toggle->toggled);
    sim.run(10, kTick);
    // Two seconds after the lock the count has moved on to 4; a lock started by the second click
    // would show 5 again.
    EXPECT_EQ(message->getComponent<engine::ui::TextLabel>()->text, lockText(4)) << "not restarted";
}

} // namespace
} // namespace app::test
