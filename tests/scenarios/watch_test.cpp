// Watching from a seat: the bar and the reticle make way for the film, and every control of the bar
// works by gaze alone.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/audio.hpp"
#include "engine/collider.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/video.hpp"
#include "theatre/environment_control.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>

namespace scenario {
namespace {

using namespace engine;
using ::testing::Contains;

const Colour kTransparent{0.0f, 0.0f, 0.0f, 0.0f};
const Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class Watch : public ::testing::Test {
protected:
    Watch() {
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        player = &s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    }

    bool barShown() const { return s.engine.find("VideoControls") != nullptr; }
    const Colour& reticle() const { return s.component<ui::RawImage>("Reticle").colour; }
    std::string textOf(std::string_view name) const { return s.component<ui::TextLabel>(name).text; }
    const std::string& playSprite() const { return s.component<ui::Image>("PlayPause").sprite.texture->name; }
    // Looks away into empty space, where the bar shows again and the gaze lets go of every control.
    void lookAway() {
        s.lookIntoSpace();
        s.frames(1);
    }

    Scenario s;
    platform::sim::SimVideoPlayer* player = nullptr;
};

TEST_F(Watch, TheBarMakesWayForTheFilm) {
    lookAway();
    EXPECT_TRUE(barShown());
    EXPECT_EQ(reticle(), kWhite);

    s.lookAt("Screen");
    s.frames(1);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(reticle(), kTransparent);

    // Empty space again: the bar comes back with an opaque reticle.
    lookAway();
    EXPECT_TRUE(barShown());
    EXPECT_EQ(reticle(), kWhite);
    s.lookAt("Screen");
    s.frames(1);
    EXPECT_FALSE(barShown());
}

TEST_F(Watch, PlayPauseClicksOncePerDwell) {
    lookAway();
    int clicks = 0;
    s.component<ui::Button>("PlayPause").onClick.addListener([&] { ++clicks; });
    auto& clickSound = s.component<AudioSource>("ClickSound");
    const auto sounds = clickSound.playCount();

    ASSERT_GT(s.dwellClick("PlayPause"), 0);
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(playSprite(), "play");
    EXPECT_EQ(clickSound.playCount(), sounds + 1);
    // The gaze stays on the button for three more dwell times: nothing more happens.
    s.step(3.0f * s.settings.dwellTime);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(player->isPaused());

    lookAway();
    ASSERT_GT(s.dwellClick("PlayPause"), 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(playSprite(), "pause");
}

TEST_F(Watch, TimeLabelsFollowThePlayer) {
    lookAway();
    s.step(65.0f);
    const int seconds = static_cast<int>(player->time());
    EXPECT_GE(seconds, 65);
    EXPECT_EQ(textOf("ElapsedTime"), fmt::format("{:02}:{:02}", seconds / 60, seconds % 60));
    EXPECT_EQ(textOf("TotalTime"), "10:00");
}

TEST_F(Watch, TheSeekBarSeeksToTheFrameUnderTheGaze) {
    lookAway();
    auto& seek = s.component<ui::Slider>("SeekBar");
    auto& progress = s.component<ui::Slider>("ProgressBar");
    EXPECT_EQ(seek.maxValue(), float(Scenario::kFilmFrames));

    player->clearCalls();
    s.lookAtOnRect("SeekBar", {0.25f, 0.5f});
    s.step(s.settings.dwellTime);
    s.frames(2);
    // Hover colour while the gaze ray is on the bar's collider.
    EXPECT_EQ(seek.colours().normal, s.settings.hoverColour);
    const float value = seek.value();
    EXPECT_NEAR(value, 0.25f * float(Scenario::kFilmFrames), 0.01f * float(Scenario::kFilmFrames));
    EXPECT_THAT(player->calls(), Contains(fmt::format("setFrame {}", static_cast<std::int64_t>(value))));
    EXPECT_NEAR(double(player->frame()), double(value), 2.0);

    // Further along the bar: the drag follows the gaze.
    s.lookAtOnRect("SeekBar", {0.75f, 0.5f});
    s.frames(1);
    EXPECT_NEAR(seek.value(), 0.75f * float(Scenario::kFilmFrames), 0.01f * float(Scenario::kFilmFrames));
    EXPECT_NEAR(double(player->frame()), double(seek.value()), 2.0);

    // The progress bar shows the position, not the seek bar's value.
    s.frames(1);
    EXPECT_EQ(progress.value(), float(player->frame()));
    // On another collider the seek bar takes its idle colour.
    s.lookAt("Screen");
    s.frames(1);
    EXPECT_EQ(seek.colours().normal, s.settings.idleColour);
}

// Each dwell starts from empty space, where the gaze lets go of the bar.
TEST_F(Watch, AGazeDwellWhilePlayingSeeksWhereItRests) {
    const double length = player->length();
    for (const float fraction : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(fraction);
        lookAway();
        ASSERT_TRUE(player->isPlaying());
        s.lookAtOnRect("SeekBar", {fraction, 0.5f});
        s.step(s.settings.dwellTime);
        s.frames(2);
        EXPECT_NEAR(player->time(), double(fraction) * length, 0.01 * length);
    }
}

TEST_F(Watch, AFilmThatPlayedToItsEndPlaysAgain) {
    auto playToTheEnd = [&] {
        player->setFrame(std::int64_t(Scenario::kFilmFrames) - 24);
        s.step(2.0f);
        ASSERT_FALSE(player->isPlaying());
        EXPECT_EQ(playSprite(), "play");
    };
    lookAway();
    ASSERT_TRUE(player->isPlaying());
    playToTheEnd();
    ASSERT_GT(s.dwellClick("PlayPause"), 0);
    lookAway();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(playSprite(), "pause");
    EXPECT_LT(player->time(), 1.0);
    const double restarted = player->time();
    s.step(1.0f);
    EXPECT_GT(player->time(), restarted);

    // A seek after the end plays on from where it lands.
    playToTheEnd();
    s.lookAtOnRect("SeekBar", {0.5f, 0.5f});
    s.step(s.settings.dwellTime);
    s.frames(2);
    lookAway();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(playSprite(), "pause");
    const double landed = player->time();
    EXPECT_NEAR(landed, 0.5 * player->length(), 0.01 * player->length());
    s.step(1.0f);
    EXPECT_GT(player->time(), landed);
}

TEST_F(Watch, MuteVolumeAndTrackChange) {
    lookAway();
    ASSERT_GT(s.dwellClick("Mute"), 0);
    s.frames(1);
    EXPECT_TRUE(player->directAudioMute(0));
    EXPECT_EQ(player->directAudioVolume(0), 0.0f);

    lookAway();
    ASSERT_GT(s.dwellClick("Mute"), 0);
    s.frames(1);
    EXPECT_FALSE(player->directAudioMute(0));
    EXPECT_EQ(player->directAudioVolume(0), 1.0f);

    // The volume slider, dragged by gaze, sets the current track's volume.
    s.lookAtOnRect("Volume", {0.3f, 0.5f});
    s.step(s.settings.dwellTime);
    s.frames(2);
    EXPECT_NEAR(player->directAudioVolume(0), 0.3f, 0.02f);

    // Track 2 from the drop-down: the film stops, returns to its frame and plays on, track 1 silent.
    lookAway();
    s.step(2.0f);
    ASSERT_GT(s.dwellClick("AudioTracks"), 0);
    lookAway();
    player->clearCalls();
    const std::int64_t before = player->frame();
    ASSERT_GT(s.dwellClick("Item 1: Track 2"), 0);
    EXPECT_EQ(s.component<ui::Dropdown>("AudioTracks").value(), 1);
    // stop, back to the frame it was on (not the start), play.
    const auto& calls = player->calls();
    const auto stop = std::find(calls.begin(), calls.end(), "stop");
    ASSERT_NE(stop, calls.end());
    const auto seek =
        std::find_if(stop, calls.end(), [](const std::string& c) { return c.starts_with("setFrame "); });
    ASSERT_NE(seek, calls.end());
    EXPECT_NE(std::find(seek, calls.end(), "play"), calls.end());
    const std::int64_t resumed = std::stoll(seek->substr(9));
    EXPECT_GE(resumed, before);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GE(player->frame(), resumed);
    EXPECT_LE(player->frame() - resumed, 1);
    s.frames(1);
    EXPECT_TRUE(player->directAudioMute(0));
    EXPECT_EQ(player->directAudioVolume(0), 0.0f);
    EXPECT_FALSE(player->directAudioMute(1));
    EXPECT_NEAR(player->directAudioVolume(1), 0.3f, 0.02f);

    // Mute now acts on track 2 only.
    lookAway();
    ASSERT_GT(s.dwellClick("Mute"), 0);
    s.frames(1);
    EXPECT_TRUE(player->directAudioMute(1));
    EXPECT_EQ(player->directAudioVolume(1), 0.0f);
}

TEST_F(Watch, HoverTintsAndSoundsOncePerFocus) {
    lookAway();
    auto& hover = s.component<AudioSource>("ToTheatreSelection");
    const auto starts = hover.playCount();
    s.lookAt("ToTheatreSelection");
    s.step(0.5f * s.settings.dwellTime);
    EXPECT_EQ(s.component<ui::RawImage>("ToTheatreSelection").colour, s.settings.hoverColour);
    EXPECT_EQ(hover.playCount(), starts + 1) << "the hover sound restarts while the gaze rests";
    // The tint follows the pointer's copy of the focus, which trails the gaze by a frame.
    lookAway();
    s.frames(2);
    EXPECT_EQ(s.component<ui::RawImage>("ToTheatreSelection").colour, kWhite);
}

TEST_F(Watch, ChangeSeatBringsBackTheLightsAndTheSeats) {
    lookAway();
    s.frames(1);
    EXPECT_EQ(s.engine.ambientLight(), s.settings.lightsOutColour);
    ASSERT_GT(s.dwellClick("Lights"), 0);
    s.frames(1);
    EXPECT_EQ(s.engine.ambientLight(), kWhite);
    lookAway();
    ASSERT_GT(s.dwellClick("Lights"), 0);
    s.frames(1);
    EXPECT_EQ(s.engine.ambientLight(), s.settings.lightsOutColour);

    lookAway();
    ASSERT_GT(s.dwellClick("ChangeSeat"), 0);
    s.frames(1);
    EXPECT_EQ(s.evening().seatSelected, nullptr);
    EXPECT_EQ(s.engine.ambientLight(), kWhite);
    EXPECT_EQ(s.engine.find("VideoPlayer"), nullptr);
    EXPECT_FALSE(barShown());
    const Vec3 rig = s.object("VrPlayer").transform().position();
    EXPECT_LT(glm::length(rig - s.object("SeatSelectionPos").transform().position()), 1e-4f);
    for (Object* seat : s.engine.findAllWithTag("seat"))
        EXPECT_TRUE(seat->getComponent<MeshCollider>()->enabled()) << seat->name();

    // A new seat, and the film plays again.
    s.chooseSeat("Seat A2");
    EXPECT_TRUE(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").isPlaying());
}

} // namespace
} // namespace scenario
