/*
 * Tests the playback controls on a simulated film: the time labels, the play button, the progress
 * bar and the seek bar. The label texts come from pure functions of seconds and are checked by
 * table, then measured in real labels. In the fixture's scene the player's frame number is the
 * shared state: the progress bar and labels read it every frame, while the seek bar writes it
 * through its change event and does not follow it. Tests therefore run a frame before reading
 * labels or slider ranges, but see a seek at once.
 */
#include "theatre/video_manager.hpp"
#include "theatre/video_seek_bar.hpp"
#include "theatre/video_seek_bar_controller.hpp"
#include "theatre_test_support.hpp"

#include "engine/ui/builder.hpp"
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace app::test {
namespace {

// The tests compare textures by shared pointer, so two calls give different pictures even for the
// same name.
std::shared_ptr<engine::Texture> namedTexture(const char* name) {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = name;
    return texture;
}

TEST(VideoTimeLabels, TheLengthsFormUnderAnHourAndFromAnHourOn) {
    struct Case {
        double seconds;
        const char* total;
    };
    // The length is rounded to the millisecond and then cut to whole seconds: 59.9996 becomes
    // 60.000 and reads "01:00", while 59.9994 becomes 59.999 and stays "00:59". Negative values
    // and NaN read as zero, and anything huge is held at 999999:59:59.
    const Case cases[] = {
        {0.0, "00:00"},
        {59.99, "00:59"},
        {60.0, "01:00"},
        {125.0, "02:05"},
        {59.9996, "01:00"},
        {59.9994, "00:59"},
        {3599.4, "59:59"},
        {3599.9996, "1:00:00"}, // rounded to the millisecond, it is an hour
        {3725.0, "1:02:05"},
        {3725.9, "1:02:05"},
        {6000.0, "1:40:00"},
        {25.0 * 3600.0, "25:00:00"},
        // Past 2^31 ms, and past 2^31 s: no 32-bit wrap.
        {2147483.648, "596:31:23"},
        {2147483648.5, "596523:14:08"},
        // A start offset of 1e5 hours: the hours are not taken within the day.
        {1e5 * 3600.0 + 61.0, "100000:01:01"},
        // Beyond a million hours, and what is no time at all, stay within bounds.
        {1e300, "999999:59:59"},
        {std::numeric_limits<double>::infinity(), "999999:59:59"},
        {-5.5, "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(VideoManager::totalText(c.seconds), c.total);
        // At its end, the position reads in the same form as the length.
        const std::string end = VideoManager::elapsedText(c.seconds, c.seconds);
        // One colon means minutes and seconds, two mean that hours are shown. Only the form is
        // compared, because the position may be a second behind the rounded length.
        EXPECT_EQ(std::count(end.begin(), end.end(), ':'),
                  std::count(c.total, c.total + std::strlen(c.total), ':'))
            << end;
    }
}

TEST(VideoTimeLabels, ThePositionTakesTheLengthsForm) {
    struct Case {
        // The position comes first and the length second, the same order as the arguments of
        // elapsedText().
        double seconds, length;
        const char* elapsed;
    };
    // Hours show when either the position or the length reaches an hour. The position is cut
    // rather than rounded, so 3599.99 s of a 3000 s film stays at "59:59", while 125 s of a 3600 s
    // film already reads "0:02:05".
    const Case cases[] = {
        {0.0, 40.0, "00:00"},
        {59.99, 40.0, "00:59"},
        {125.0, 3599.0, "02:05"},
        {125.0, 3600.0, "0:02:05"},
        {0.0, 7200.0, "0:00:00"},
        {59.9996, 3599.9996, "0:00:59"}, // whole seconds of the position, the length to the millisecond
        {3725.9, 7200.0, "1:02:05"},
        {25.0 * 3600.0, 30.0 * 3600.0, "25:00:00"},
        // Past an hour, the hours show whatever the length says: unknown, or shorter than the position.
        {3725.0, 0.0, "1:02:05"},
        {6000.0, 3000.0, "1:40:00"},
        {3599.99, 3000.0, "59:59"},
        {2147483.648, 0.0, "596:31:23"},
        {2147483648.5, 2147483648.5, "596523:14:08"},
        {1e5 * 3600.0 + 61.0, 0.0, "100000:01:01"},
        {1e300, 1e300, "999999:59:59"},
        {std::numeric_limits<double>::infinity(), 0.0, "999999:59:59"},
        {-5.5, 40.0, "00:00"},
        {-5.5, 7200.0, "0:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), 7200.0, "0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(VideoManager::elapsedText(c.seconds, c.length), c.elapsed);
    }
}

TEST(VideoTimeLabels, EveryTextFitsItsFieldAndOrdinaryOnesKeepTheirSize) {
    // The bar's fields: 124 by 34 units, 24-unit text.
    constexpr engine::Vec2 kField{124.0f, 34.0f};
    // The size the labels start with. Ordinary lengths have to keep exactly this one; the others
    // are checked only for fitting.
    constexpr float kFontSize = 24.0f;
    struct Case {
        std::uint64_t frames;
        double frameRate;
        bool ordinary;
    };
    // The first film lasts 25 * 3725 / 25 = 3725 s, or "1:02:05". The last has 2^62 frames at
    // 0.001 a second, so its length is far beyond the largest text and tests the widest one.
    const Case cases[] = {
        {25 * 3725, 25.0, true},                // an hour and a bit
        {25ull * 3600 * 99, 25.0, true},        // 99 hours
        {25ull * 3600 * 100'000, 25.0, false},  // 1e5 hours
        {std::uint64_t{1} << 62, 0.001, false}, // far past a million hours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // A new engine and platform for each case, so no label, player or registered video is left
        // over from the previous one.
        engine::Engine engine;
        platform::sim::SimPlatform sim{engine};
        sim.media.addVideo("/v/long.webm", {.frameRate = c.frameRate, .frameCount = c.frames});
        auto& screen = engine.createObject("Screen");
        auto& player = static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(screen));
        player.setSource("/v/long.webm");
        // Makes the film's length known without playing it.
        player.prepare();
        auto& bar = engine::ui::makeCanvas(engine, {.name = "Bar"}).object();
        auto& elapsed =
            engine::ui::makeTextLabel(bar, {.name = "Elapsed", .size = kField, .fontSize = kFontSize});
        auto& total =
            engine::ui::makeTextLabel(bar, {.name = "Total", .size = kField, .fontSize = kFontSize});
        auto& manager = bar.addComponent<VideoManager>();
        manager.videoPlayer = &player;
        manager.elapsedTime = &elapsed;
        manager.totalTime = &total;
        sim.step(0.1f);
        // Frames count from zero, so this is the last one. It brings the elapsed text to about the
        // length of the total, and both labels are tested at their widest.
        player.setFrame(c.frames - 1);
        sim.step(0.1f);
        for (const engine::ui::TextLabel* label : {&elapsed, &total}) {
            SCOPED_TRACE(label->text);
            const engine::ui::TextBlock block = label->layout();
            // The check must be fatal, because the next line reads the first of the block's lines.
            ASSERT_EQ(block.lines.size(), 1u) << "one line, never wrapped over the bar";
            EXPECT_LE(block.lines.front().width, kField.x);
            EXPECT_LE(block.height, kField.y);
            if (c.ordinary) {
                EXPECT_EQ(label->fontSize, kFontSize);
            }
        }
    }
}

/// A control bar on a world canvas one metre wide, 5 m in front of a camera at the origin; the seek
/// bar spans x from -0.4 to 0.4 m and carries a box collider, a wall stands behind it.
class PlaybackTest : public ::testing::Test {
protected:
    // Wires the whole bar by hand and runs one frame, so each test starts with a prepared scene
    // and a player that has its source but is not playing.
    PlaybackTest() {
        // 1000 frames at 25 a second make 40 s of film, with frame 999 as the last.
        sim.media.addVideo(kFilm, {.frameRate = 25.0, .frameCount = 1000, .audioTracks = 1});
        camera = &engine.createObject({.name = "Camera", .tag = std::string(engine::Camera::kViewCameraTag)});
        camera->addComponent<engine::Camera>();
        auto& screen = engine.createObject("Screen");
        player = &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(screen));
        player->setSource(kFilm);

        auto& events = engine.createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        events.screenSize = {1440.0f, 1600.0f};
        auto& canvas = engine::ui::makeCanvas(engine, {.name = "Bar", .position = {0.0f, 0.0f, 5.0f}});
        auto& bar = canvas.object();
        auto& button = engine::ui::makeImage(bar, {.name = "PlayPause", .position = {0.0f, 200.0f}});
        elapsed = &engine::ui::makeTextLabel(bar, {.name = "Elapsed", .position = {-300.0f, 100.0f}});
        total = &engine::ui::makeTextLabel(bar, {.name = "Total", .position = {300.0f, 100.0f}});
        manager = &bar.addComponent<VideoManager>();
        manager->videoPlayer = player;
        manager->playButton = &button;
        manager->play.texture = playPicture;
        manager->pause.texture = pausePicture;
        manager->elapsedTime = elapsed;
        manager->totalTime = total;

        // Shows the position only: no change listener is attached, so writing its value every
        // frame does not seek the film.
        progress = &engine::ui::makeSlider(
            bar, {.name = "Progress", .position = {0.0f, -200.0f}, .size = {800.0f, 20.0f}});
        progress->object().addComponent<VideoSeekBar>().videoPlayer = player;

        seek = &engine::ui::makeSlider(bar, {.name = "Seek", .size = {800.0f, 50.0f}});
        // Sized in the canvas's units to match the slider, since the physics gaze can hit the bar
        // only through a collider.
        seek->object().addComponent<engine::BoxCollider>(engine::Vec3(800.0f, 50.0f, 10.0f));
        seekController = &seek->object().addComponent<VideoSeekBarController>();
        seekController->videoPlayer = player;
        seekController->normal = kOn;
        seekController->transparent = kOff;
        // Every change of the slider's value seeks, whether it comes from a gaze drag or from
        // setValue() in a test.
        seek->onValueChanged.addListener([this](float) { seekController->setFrameBySlider(); });

        auto& wall = engine.createObject({.name = "Wall", .position = {0.0f, 0.0f, 8.0f}});
        wall.addComponent<engine::BoxCollider>(engine::Vec3(20.0f, 20.0f, 0.1f));
        sim.step(kFrame);
    }

    void run(int frames) { sim.run(frames, kFrame); }

    static constexpr engine::Colour kOn{1.0f, 0.8f, 0.2f, 1.0f};
    static constexpr engine::Colour kOff{1.0f, 1.0f, 1.0f, 0.0f};

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    // Initialised here and not in the constructor's body, so both pictures exist by the time the
    // body hands them to the manager.
    std::shared_ptr<engine::Texture> playPicture = namedTexture("play");
    std::shared_ptr<engine::Texture> pausePicture = namedTexture("pause");
    engine::Object* camera = nullptr;
    platform::sim::SimVideoPlayer* player = nullptr;
    engine::ui::TextLabel* elapsed = nullptr;
    engine::ui::TextLabel* total = nullptr;
    VideoManager* manager = nullptr;
    engine::ui::Slider* progress = nullptr;
    engine::ui::Slider* seek = nullptr;
    VideoSeekBarController* seekController = nullptr;
};

TEST_F(PlaybackTest, PlayPauseSwapsThePictureAndIgnoresAStoppedPlayer) {
    auto picture = [&] { return manager->playButton->sprite.texture; };
    manager->playPause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(picture(), nullptr) << "neither playing nor paused: the scene's picture stays";

    // Played directly on the player, so the button has not changed yet and the next playPause() is
    // the first to set a picture.
    player->play();
    manager->playPause();
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(picture(), playPicture);
    manager->playPause();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(picture(), pausePicture);

    // After a stop the player is neither playing nor paused, so playPause() does nothing and the
    // button keeps the picture from the last change.
    player->stop();
    manager->playPause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(picture(), pausePicture);
}

// A film that has played to its end plays again: Play from the start, a seek from where it lands.
TEST_F(PlaybackTest, AFilmAtItsEndPlaysAgain) {
    // Reads the button anew on each call, so it gives the picture as it is at that moment.
    auto picture = [&] { return manager->playButton->sprite.texture; };
    // Starts nine frames before the last and runs until the film has stopped by itself. The ASSERT
    // macros leave only this lambda when they fail, not the test that calls it.
    auto playToTheEnd = [&] {
        player->setFrame(990);
        player->play();
        // The film was started behind the manager's back, so the pause picture is set by hand.
        // Otherwise the play picture checked below might simply never have changed.
        manager->playButton->sprite = manager->pause;
        run(30);
        ASSERT_FALSE(player->isPlaying());
        ASSERT_EQ(player->frame(), 999);
        EXPECT_EQ(picture(), playPicture) << "the end shows the play picture";
    };

    playToTheEnd();
    manager->playPause();
    EXPECT_TRUE(player->isPlaying());
    // Checked before any frame runs: playPause() itself goes back to the start instead of resuming
    // on the last frame.
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(picture(), pausePicture);
    run(10);
    EXPECT_GT(player->frame(), 0) << "time goes on";
    EXPECT_TRUE(player->isPlaying());

    playToTheEnd();
    // The seek alone must set the ended film going again, from frame 400 and with the pause
    // picture, without a press of the button.
    seek->setValue(400.0f);
    EXPECT_TRUE(player->isPlaying());
    run(10);
    EXPECT_GT(player->frame(), 400);
    EXPECT_EQ(picture(), pausePicture);
}

TEST_F(PlaybackTest, LabelsAndProgressFollowThePlayerAlsoWhilePaused) {
    player->play();
    player->setFrame(775); // 31 s
    run(1);
    EXPECT_EQ(elapsed->text, "00:31");
    EXPECT_EQ(total->text, "00:40");
    // The range is the number of frames, not seconds, so the bar's value can be the frame number
    // itself.
    EXPECT_EQ(progress->maxValue(), 1000.0f);
    EXPECT_EQ(progress->value(), static_cast<float>(player->frame()));

    player->pause();
    // Moves the paused player by hand: 250 frames at 25 a second are 10 s, and the labels must
    // show it although nothing plays.
    player->setFrame(250);
    run(1);
    EXPECT_EQ(elapsed->text, "00:10");
    EXPECT_EQ(progress->value(), 250.0f);
    EXPECT_EQ(seek->value(), 0.0f) << "the seek bar never follows playback";
}

TEST_F(PlaybackTest, SeekBarColourFollowsThePhysicsGaze) {
    struct Case {
        const char* look;
        engine::Vec3 at;
        engine::Colour normal;
    };
    // The order of the rows matters, as each starts with the colour the one before left. Looking
    // at nothing appears twice, once after the wall and once after the bar, to show that it keeps
    // either colour. The gaze at the wall passes 1.875 m above the bar's centre, well clear of its
    // collider.
    const Case cases[] = {
        {"seek bar", {0.0f, 0.0f, 5.0f}, kOn},
        {"wall", {0.0f, 3.0f, 8.0f}, kOff},
        {"empty space keeps it", {0.0f, 0.0f, -5.0f}, kOff},
        {"seek bar again", {0.1f, 0.0f, 5.0f}, kOn},
        {"empty space keeps it", {0.0f, 0.0f, -5.0f}, kOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        lookAt(*camera, c.at);
        const engine::ui::TransitionColours before = seek->colours();
        run(1);
        EXPECT_EQ(seek->colours().normal, c.normal);
        // Puts the earlier normal colour back into a copy and compares the whole set, so a change
        // to any of the other colours is caught.
        engine::ui::TransitionColours others = seek->colours();
        others.normal = before.normal;
        EXPECT_EQ(others, before) << "only the normal colour changes";
    }
}

TEST_F(PlaybackTest, GazeDragSeeksToTheFrameUnderTheGaze) {
    auto& pointer = engine.createObject("Gaze").addComponent<GazePointer>();
    pointer.vr = &sim.vr;
    player->play();
    run(1);
    // The range is set in the frame update, so the frame before this line is needed for the gaze
    // to map to frames.
    EXPECT_EQ(seek->maxValue(), 1000.0f);

    // Three quarters along the bar.
    lookAt(*camera, {0.2f, 0.0f, 5.0f});
    // Enough frames for the gaze to fill its loading time. The division is cut to a whole number,
    // and the two extra frames make up for that and let the drag begin.
    run(static_cast<int>(pointer.loadingTime / kFrame) + 2);
    // The bar runs from -0.4 to 0.4 m, so a gaze at 0.2 m is (0.2 + 0.4) / 0.8 = 0.75 along it, or
    // frame 750 of 1000.
    EXPECT_NEAR(seek->value(), 750.0f, 1.0f);
    EXPECT_NEAR(static_cast<double>(player->frame()), 750.0, 2.0);

    // The drag goes on every frame while the gaze moves along the bar.
    lookAt(*camera, {-0.3f, 0.0f, 5.0f});
    // One frame is enough this time because the drag is already under way. At -0.3 m the gaze is
    // 0.1 / 0.8 = 0.125 along the bar, which gives 125.
    run(1);
    EXPECT_NEAR(seek->value(), 125.0f, 1.0f);
    EXPECT_NEAR(static_cast<double>(player->frame()), 125.0, 2.0);
}

TEST_F(PlaybackTest, SeekingTruncatesTheSliderValue) {
    player->play();
    // Lets the slider take its range of 1000 from the film before a value of about 400 is set.
    run(1);
    seek->setValue(400.9f);
    // 400.9 is cut to 400 and not rounded to 401. The recorded call is compared because it shows
    // the exact frame asked for.
    EXPECT_EQ(player->calls().back(), "setFrame 400");
}

} // namespace
} // namespace app::test
