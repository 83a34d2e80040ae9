// The dwell ring round the reticle: it fills as the gaze rests on a control, stays full after the
// click for as long as the gaze stays on that control (which is not pressed again meanwhile), and
// empties once the gaze leaves it.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "platform/sim/video.hpp"
#include "scenes/reticle.hpp"

#include <cmath>
#include <numbers>

namespace scenario {
namespace {

using namespace engine;

// The share of the turn the ring shows lit: its light band, sampled every degree along its middle.
float litShare(const Scenario& s) {
    const auto& image = s.component<ui::Image>("DwellProgress");
    if (!image.enabled())
        return 0.0f;
    const Texture& t = *image.sprite.texture;
    int lit = 0;
    for (int degree = 0; degree < 360; ++degree) {
        const float a = static_cast<float>(degree) * std::numbers::pi_v<float> / 180.0f;
        const float half = static_cast<float>(t.width) * 0.5f;
        const auto x = static_cast<std::size_t>(half + std::sin(a) * app::scenes::kDwellBandRadius * half);
        const auto y = static_cast<std::size_t>(half + std::cos(a) * app::scenes::kDwellBandRadius * half);
        const std::size_t i = (y * static_cast<std::size_t>(t.width) + x) * 4;
        lit += t.rgba[i] > 200 && t.rgba[i + 3] > 200;
    }
    return static_cast<float>(lit) / 360.0f;
}

TEST(DwellRing, FillsOverTheDwellAndStaysFullAfterTheClickUntilTheGazeLeaves) {
    Scenario s;
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat B5");
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    s.lookIntoSpace();
    s.frames(1);
    EXPECT_EQ(litShare(s), 0.0f) << "no ring without a dwell";

    s.lookAt("PlayPause");
    const int dwellFrames = static_cast<int>(std::lround(s.settings.dwellTime / Scenario::kStep));
    float last = 0.0f;
    int frame = 0;
    for (; player.isPlaying() && frame < 2 * dwellFrames; ++frame) {
        s.frames(1);
        const float share = litShare(s);
        if (player.isPlaying()) {
            EXPECT_GE(share, last) << "frame " << frame << ": the ring only grows during a dwell";
            if (frame == dwellFrames / 2) {
                EXPECT_NEAR(share, 0.5f, 0.08f) << "half the dwell, half the ring";
            }
            last = share;
        }
    }
    ASSERT_FALSE(player.isPlaying()) << "the dwell paused the film";
    EXPECT_NEAR(frame, dwellFrames, 2);

    // Resting there: the ring full, and no second press.
    for (int i = 0; i < 2 * dwellFrames; ++i) {
        s.frames(1);
        ASSERT_FLOAT_EQ(litShare(s), 1.0f) << "frame " << i << " after the click";
    }
    EXPECT_TRUE(player.isPaused()) << "pressed once";

    s.lookIntoSpace();
    s.frames(2);
    EXPECT_EQ(litShare(s), 0.0f) << "gone once the gaze has left";
    s.lookAt("PlayPause");
    s.frames(dwellFrames / 4);
    EXPECT_GT(litShare(s), 0.1f);
    EXPECT_LT(litShare(s), 0.4f) << "a new dwell starts from empty";
}

TEST(DwellRing, GoesWithTheGazeWhenTheHomeControlTurnsItOff) {
    Scenario s;
    s.enter(app::scenes::kScreeningRoom);
    s.lookIntoSpace();
    s.frames(1);
    s.dwellClick("Home");
    s.frames(1);
    auto* gaze = s.engine.findFirst<app::GazePointer>();
    ASSERT_NE(gaze, nullptr);
    ASSERT_FALSE(gaze->enabled()) << "the countdown home runs without the gaze";
    EXPECT_EQ(litShare(s), 0.0f) << "no ring is held for a gaze that is off";
}

} // namespace
} // namespace scenario
