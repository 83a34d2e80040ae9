// Seeking from the bar by gaze: the step controls beside play, and the seek bar's tip that tells the
// time under the gaze before the dwell seeks there.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "platform/sim/video.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace scenario {
namespace {

using namespace engine;

constexpr std::int64_t kRate = 24;

class SeekSteps : public ::testing::Test {
protected:
    // A film of 605 s, so that a tenth, a half and nine tenths of the bar fall inside a second.
    static constexpr std::uint64_t kFrames = 605 * kRate;
    static constexpr std::int64_t kLast = std::int64_t(kFrames) - 1;

    SeekSteps() {
        s.sim.media.addVideo(std::string(Scenario::kFilm),
                             {.frameRate = double(kRate), .frameCount = kFrames, .audioTracks = 1});
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        player = &s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
        lookAway();
    }

    void lookAway() {
        s.lookIntoSpace();
        s.frames(1);
    }
    std::string textOf(std::string_view name) const { return s.component<ui::TextLabel>(name).text; }
    std::string playSprite() const { return s.component<ui::Image>("PlayPause").sprite.texture->name; }
    std::vector<std::string> seeks() const {
        std::vector<std::string> out;
        // The browser build's C++ library has no ranges yet.
        std::copy_if(player->calls().begin(), player->calls().end(), std::back_inserter(out),
                     [](const std::string& c) { return c.starts_with("setFrame "); });
        return out;
    }
    void pauseByGaze() {
        ASSERT_GT(s.dwellClick("PlayPause"), 0);
        ASSERT_TRUE(player->isPaused());
        lookAway();
    }
    // Dwells on a control from empty space; the film's frame in the frame of the click, just before it.
    std::int64_t clickAndTellFrame(std::string_view control) {
        auto* pointer = s.engine.findFirst<app::GazePointer>();
        std::int64_t atClick = -1;
        const ListenerId id = pointer->onLoad.addListener([&](float progress) {
            if (progress > 1.0f)
                atClick = player->frame();
        });
        player->clearCalls();
        EXPECT_GT(s.dwellClick(control), 0);
        pointer->onLoad.removeListener(id);
        return atClick;
    }

    Scenario s;
    platform::sim::SimVideoPlayer* player = nullptr;
};

struct StepCase {
    const char* what;
    double from; // seconds
    bool paused;
    const char* control;
    std::int64_t move; // frames from the frame at the click, before clamping
};

TEST_F(SeekSteps, StepsMoveTheFilmWithinItsLengthPlayingOrPaused) {
    const StepCase cases[] = {
        {"back from the middle", 300.0, false, "StepBack", -10 * kRate},
        {"forward from the middle", 300.0, false, "StepForward", 30 * kRate},
        {"back near the start", 4.0, false, "StepBack", -10 * kRate},
        {"back from the middle, paused", 300.0, true, "StepBack", -10 * kRate},
        {"forward from the middle, paused", 300.0, true, "StepForward", 30 * kRate},
        {"back near the start, paused", 4.0, true, "StepBack", -10 * kRate},
        {"forward near the end, paused", 590.0, true, "StepForward", 30 * kRate},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (player->isPaused() != c.paused) {
            ASSERT_GT(s.dwellClick("PlayPause"), 0);
            lookAway();
        }
        ASSERT_EQ(player->isPaused(), c.paused);
        player->setFrame(std::int64_t(c.from * double(kRate)));

        const std::int64_t atClick = clickAndTellFrame(c.control);
        const std::int64_t landed = std::clamp<std::int64_t>(atClick + c.move, 0, kLast);
        // Once, however long the gaze stays.
        s.step(3.0f * s.settings.dwellTime);
        EXPECT_EQ(seeks(), std::vector<std::string>{fmt::format("setFrame {}", landed)});
        EXPECT_EQ(player->isPaused(), c.paused);
        if (c.paused) {
            EXPECT_EQ(player->frame(), landed);
            EXPECT_EQ(playSprite(), "play");
            lookAway();
            EXPECT_EQ(textOf("ElapsedTime"),
                      fmt::format("{:02}:{:02}", landed / kRate / 60, landed / kRate % 60));
        } else {
            EXPECT_TRUE(player->isPlaying());
            EXPECT_GE(player->frame(), landed);
            EXPECT_EQ(playSprite(), "pause");
        }
        lookAway();
    }
}

// Forward past the end while playing is reaching the end: the film stops on its last frame and the bar
// offers play, which starts it over. Back from there plays on from where it lands, as a seek does.
TEST_F(SeekSteps, PastTheEndIsTheEndAndBackFromItPlaysOn) {
    player->setFrame(590 * kRate);
    clickAndTellFrame("StepForward");
    EXPECT_EQ(seeks(), std::vector<std::string>{fmt::format("setFrame {}", kLast)});
    // The last frame shows for its own time first.
    s.frames(4);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPaused());
    EXPECT_EQ(player->frame(), kLast);
    EXPECT_EQ(playSprite(), "play");

    // At the end already: forward again changes nothing.
    lookAway();
    clickAndTellFrame("StepForward");
    EXPECT_TRUE(seeks().empty());
    EXPECT_FALSE(player->isPlaying());

    lookAway();
    clickAndTellFrame("StepBack");
    EXPECT_EQ(seeks(), std::vector<std::string>{fmt::format("setFrame {}", kLast - 10 * kRate)});
    lookAway();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(playSprite(), "pause");
    EXPECT_GE(player->frame(), kLast - 10 * kRate);
}

TEST_F(SeekSteps, TheTipTellsTheTimeUnderTheGazeAndTheDwellSeeksThere) {
    pauseByGaze();
    auto& bar = s.component<ui::UiRect>("SeekBar");
    Object* tip = s.engine.find("SeekTip");
    EXPECT_EQ(tip, nullptr) << "shown before the gaze came to the seek bar";
    struct Case {
        float fraction;
        const char* text;
    };
    // Along the bar without leaving it: the tip follows the gaze.
    for (const Case& c : {Case{0.1f, "01:00"}, Case{0.5f, "05:02"}, Case{0.9f, "09:04"}}) {
        SCOPED_TRACE(c.fraction);
        s.lookAtOnRect("SeekBar", {c.fraction, 0.5f});
        s.frames(1);
        tip = s.engine.find("SeekTip");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(textOf("SeekTime"), c.text);
        // Centred over the gaze's point, just above the bar.
        const ui::Rect area = bar.rect();
        const ui::UiRect& tipRect = *tip->getComponent<ui::UiRect>();
        const Vec2 centre =
            bar.localPointOf(tipRect.transform().transformPoint(Vec3(tipRect.rect().centre(), 0.0f)));
        const Vec2 bottom =
            bar.localPointOf(tipRect.transform().transformPoint(Vec3(tipRect.rect().min, 0.0f)));
        EXPECT_NEAR(centre.x, area.min.x + c.fraction * area.size().x, 0.5f);
        EXPECT_GT(bottom.y, area.max.y);
        EXPECT_LT(bottom.y, area.max.y + 20.0f);
    }

    // The dwell at nine tenths seeks to the time the tip told, and the paused film stays paused.
    s.step(s.settings.dwellTime);
    s.frames(1);
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(textOf("ElapsedTime"), "09:04");
    EXPECT_EQ(textOf("SeekTime"), "09:04");

    // Off the bar onto another control, into space, or onto the film, which hides the bar: the tip
    // goes each time, and the bar comes back without it.
    for (const char* away : {"PlayPause", "", "Screen"}) {
        SCOPED_TRACE(away);
        s.lookAtOnRect("SeekBar", {0.5f, 0.5f});
        s.frames(1);
        ASSERT_NE(s.engine.find("SeekTip"), nullptr);
        if (*away == '\0')
            s.lookIntoSpace();
        else
            s.lookAt(away);
        s.frames(1);
        EXPECT_EQ(s.engine.find("SeekTip"), nullptr);
        s.lookIntoSpace();
        for (int frame = 0; frame < 10 && s.engine.find("VideoControls") == nullptr; ++frame)
            s.frames(1);
        ASSERT_NE(s.engine.find("VideoControls"), nullptr);
        EXPECT_EQ(s.engine.find("SeekTip"), nullptr);
    }
}

} // namespace
} // namespace scenario
