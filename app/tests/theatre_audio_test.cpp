/*
 * Checks how AudioManager turns the sound controls into calls on a simulated player. The fixture's
 * scene joins the two by two routes: the slider and the mute switch are read once a frame, so a
 * test must run a frame after changing them, while the drop-down calls trackchange() at once. Both
 * routes act on the same current track, which the drop-down's value selects. Where the order of
 * calls matters, a test clears the player's record first and then compares what was recorded.
 */
#include "theatre_test_support.hpp"

#include "engine/ui/builder.hpp"

#include <fmt/format.h>

namespace app::test {
namespace {

/// A screen player with three audio tracks, its AudioManager, a mute switch, a volume slider and a
/// track drop-down bound to trackchange.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        // 2500 frames at 25 a second make 100 s of film, which leaves the player well short of the
        // end when a test reads its frame and expects it still to be playing.
        sim.media.addVideo(kFilm, {.frameRate = 25.0, .frameCount = 2500, .audioTracks = 3});
        evening(engine).videoPath = kFilm;
        engine.registerScene("theatre", [this](engine::Engine& e) {
            // The screen starts inactive, so the film is prepared but does not play. Tests that
            // need a moving picture activate it themselves.
            screen = &e.createObject({.name = "Screen", .active = false});
            player = &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(*screen));
            auto& canvas = engine::ui::makeCanvas(e, {.name = "Sound"});
            volume = &engine::ui::makeSlider(canvas.object(), {.name = "Volume", .value = 0.6f});
            tracks = &engine::ui::makeDropdown(canvas.object(),
                                               {.name = "Tracks", .options = {"One", "Two", "Three"}});
            mute = &e.createObject("Mute").addComponent<ToggleSwitch>();
            manager = &e.createObject("Audio").addComponent<AudioManager>();
            manager->videoPlayer = player;
            manager->tracksDropDown = tracks;
            manager->audioSlider = volume;
            manager->muteToggle = mute;
            // Connected only after the manager has its player and drop-down, since a change of
            // value leads straight into trackchange().
            tracks->onValueChanged.addListener([this](int) { manager->trackchange(); });
        });
        engine.load("theatre");
        // One frame is enough for the slider's 0.6 to reach the player; tests read that volume
        // without running another.
        sim.step(kFrame);
    }

    void run(int frames) { sim.run(frames, kFrame); }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    engine::Object* screen = nullptr;
    platform::sim::SimVideoPlayer* player = nullptr;
    engine::ui::Slider* volume = nullptr;
    engine::ui::Dropdown* tracks = nullptr;
    ToggleSwitch* mute = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, TheChosenVideoIsPreparedAndPlaysOnceEnabled) {
    // The fixture sets only the evening's videoPath, so this shows that the path was handed on to
    // the player when the scene started.
    EXPECT_EQ(player->source(), kFilm);
    EXPECT_TRUE(player->playOnceEnabled());
    EXPECT_TRUE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    screen->setActive(true);
    run(1);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioManagerTest, MuteAndVolumeActOnTheCurrentTrackEveryFrame) {
    EXPECT_FALSE(player->directAudioMute(0));
    EXPECT_FLOAT_EQ(player->directAudioVolume(0), 0.6f);
    volume->setValue(0.25f);
    run(1);
    EXPECT_FLOAT_EQ(player->directAudioVolume(0), 0.25f);

    mute->toggled = true;
    run(1);
    EXPECT_TRUE(player->directAudioMute(0));
    // Muting sets the flag and also brings the volume to zero, so both have to be restored when
    // the switch goes back.
    EXPECT_EQ(player->directAudioVolume(0), 0.0f);
    // The slider moves while muted. Its 0.9 must not be heard now, but must be picked up from the
    // slider once the switch is off.
    volume->setValue(0.9f);
    run(1);
    EXPECT_EQ(player->directAudioVolume(0), 0.0f) << "muted: the slider has no say";

    mute->toggled = false;
    run(1);
    EXPECT_FALSE(player->directAudioMute(0));
    EXPECT_FLOAT_EQ(player->directAudioVolume(0), 0.9f);
    // Tracks other than the current one are left as the player has them.
    EXPECT_FALSE(player->directAudioMute(1));
    // Still at full volume and unmuted: the update of each frame touches the current track alone,
    // and silencing the others is left to trackchange().
    EXPECT_EQ(player->directAudioVolume(1), 1.0f);
}

TEST_F(AudioManagerTest, TrackChangeKeepsTheFrameAndLeavesOnlyTheChosenTrackAudible) {
    screen->setActive(true);
    run(50);
    // Taken before the pick and compared right after it with no frame run in between, so the
    // position must match exactly.
    const std::int64_t frame = player->frame();
    ASSERT_GT(frame, 0);
    player->clearCalls();

    tracks->setValue(2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), frame);
    EXPECT_EQ(player->calls().front(), "stop");
    EXPECT_EQ(player->calls().back(), "play");
    // Track 0 was current and track 1 was never chosen; the change has to silence both.
    for (std::uint16_t track : {0, 1}) {
        EXPECT_TRUE(player->directAudioMute(track)) << track;
        EXPECT_EQ(player->directAudioVolume(track), 0.0f) << track;
    }
    EXPECT_FALSE(player->directAudioMute(2));

    // The slider and the mute switch now govern track 2 only.
    volume->setValue(0.4f);
    run(1);
    EXPECT_FLOAT_EQ(player->directAudioVolume(2), 0.4f);
    EXPECT_EQ(player->directAudioVolume(0), 0.0f);
    mute->toggled = true;
    run(1);
    // Muting the chosen track leaves the silence of the others as the track change set it, so
    // track 0 is still muted here too.
    EXPECT_TRUE(player->directAudioMute(2));
    EXPECT_TRUE(player->directAudioMute(0));
}

TEST_F(AudioManagerTest, ChoosingTheCurrentTrackStillRestartsAtTheSameFrame) {
    screen->setActive(true);
    run(30);
    const std::int64_t frame = player->frame();
    player->clearCalls();
    // Called directly, since the value does not change here and the point is what trackchange()
    // does with an unchanged choice.
    manager->trackchange();
    // Pins the whole order. The player is stopped first, the other tracks are silenced, the chosen
    // one is unmuted, and the remembered frame is set before play so that the film goes on where
    // it was. No volume is set for the chosen track, which gets it from the next frame's update.
    EXPECT_EQ(player->calls(), (std::vector<std::string>{
                                   "stop", "setDirectAudioMute 1 true", "setDirectAudioVolume 1 0",
                                   "setDirectAudioMute 2 true", "setDirectAudioVolume 2 0",
                                   "setDirectAudioMute 0 false", fmt::format("setFrame {}", frame), "play"}));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), frame);
}

} // namespace
} // namespace app::test
