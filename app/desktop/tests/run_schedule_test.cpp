/*
 * Drives RunSchedule through made-up clock readings and checks the figures RunStats gathers and
 * prints. A schedule is built from screenshot requests and an optional quit time; due(now) then
 * hands over the requests whose time has come, and finished(now) tells whether the run may end.
 * The two work together: what due has not yet handed over holds finished back, so the order of the
 * calls in these tests matters.
 */
#include "desktop/run_schedule.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// Keeps the order due returned, so ElementsAre on the result checks the order as well as the
// members.
std::vector<std::string> paths(const std::vector<ScreenshotRequest>& shots) {
    std::vector<std::string> out;
    for (const ScreenshotRequest& s : shots)
        out.push_back(s.path);
    return out;
}

TEST(RunScheduleTest, ScreenshotsComeAfterTheFirstFrameAtOrPastTheirTimeInTimeOrder) {
    // Given out of time order on purpose; the two requests at 0.5 must come out in the order they
    // were given.
    RunSchedule schedule({{2.0, "late"}, {0.5, "early"}, {0.5, "early-too"}, {1.0, "middle"}}, std::nullopt);
    EXPECT_THAT(schedule.due(0.4), IsEmpty());
    EXPECT_THAT(paths(schedule.due(0.5)), ElementsAre("early", "early-too"));
    // 1.7 is past 1.0 but short of 2.0, so one request is due and "late" still holds the run open.
    EXPECT_THAT(paths(schedule.due(1.7)), ElementsAre("middle"));
    EXPECT_FALSE(schedule.finished(1.7));
    EXPECT_THAT(paths(schedule.due(2.3)), ElementsAre("late"));
    EXPECT_THAT(schedule.due(9.0), IsEmpty()) << "each only once";
    EXPECT_TRUE(schedule.finished(2.3)) << "the run ends after the last screenshot";
}

TEST(RunScheduleTest, AQuitTimeLaterThanTheScreenshotsIsKeptAndAnEarlierOneWaitsForThem) {
    RunSchedule later({{1.0, "a"}}, 5.0);
    later.due(1.0);
    EXPECT_FALSE(later.finished(1.0));
    EXPECT_TRUE(later.finished(5.0));

    // At 1.5 the quit time of 1.0 has passed, but the screenshot at 3.0 is still to come and keeps
    // the run going.
    RunSchedule earlier({{3.0, "a"}}, 1.0);
    EXPECT_FALSE(earlier.finished(1.5));
    earlier.due(3.0);
    EXPECT_TRUE(earlier.finished(3.0));
}

TEST(RunScheduleTest, WithNeitherTheRunNeverEnds) {
    RunSchedule schedule({}, std::nullopt);
    EXPECT_FALSE(schedule.finished(1e6));
    // A quit time of zero is a real one, unlike nullopt, and is reached at exactly 0.0.
    RunSchedule quitOnly({}, 0.0);
    EXPECT_TRUE(quitOnly.finished(0.0));
}

TEST(RunScheduleTest, TheStatsLineHasEveryFigure) {
    // The averages are per frame: 1.2 s of CPU over 120 frames is 10.00 ms, 0.06 s is 0.50 ms and
    // 0.6 s is 5.00 ms. The frame rate is 120 / 2.0, and 204800 kilobytes / 1024 gives 200.0 MB.
    const RunStats stats{.frames = 120,
                         .seconds = 2.0,
                         .cpuSeconds = 1.2,
                         .maxFrameSeconds = 0.0251,
                         .maxSceneChangeSeconds = 0.3104,
                         .appCpuSeconds = 0.06,
                         .mainCpuSeconds = 0.6,
                         .maxRssKilobytes = 204800,
                         .lateFrames = 3,
                         .stalledFrames = 1};
    EXPECT_EQ(formatStats(stats), "stats frames=120 seconds=2.00 fps=60.0 cpu_ms_per_frame=10.00 "
                                  "max_frame_ms=25.1 app_ms_per_frame=0.50 "
                                  "main_ms_per_frame=5.00 max_rss_mb=200.0 max_scene_change_ms=310.4 "
                                  "late_frames=3 stalled_frames=1");
    // With no frames and no seconds the rate must print as 0.0, not as the result of dividing zero
    // by zero.
    EXPECT_THAT(formatStats({}), MatchesRegex("stats frames=0 seconds=0.00 fps=0.0 .*"));
}

// A frame that built a scene is long by nature and counted apart; the others are late past one and a
// half intervals and stalled past a tenth of a second, whatever the interval.
TEST(RunScheduleTest, FrameTimesAreCountedAsLateOrStalled) {
    struct Case {
        double seconds;
        bool changedScene;
        std::uint64_t late, stalled;
        double longest, longestSceneChange;
    };
    // One and a half of these intervals is 0.025 s, so 0.0249 and 0.0251 stand just either side of
    // the late limit. The 0.5 s frame counts as both late and stalled, unless it changed the
    // scene.
    const double interval = 1.0 / 60.0;
    for (const Case& c : {Case{interval, false, 0, 0, interval, 0.0},
                          Case{0.0249, false, 0, 0, 0.0249, 0.0},
                          Case{0.0251, false, 1, 0, 0.0251, 0.0},
                          Case{0.5, false, 1, 1, 0.5, 0.0},
                          Case{0.5, true, 0, 0, 0.0, 0.5}}) {
        // Fresh for each case, so the maxima come from this one frame.
        RunStats stats;
        stats.countFrameTime(c.seconds, c.changedScene, interval);
        EXPECT_EQ(stats.lateFrames, c.late) << c.seconds;
        EXPECT_EQ(stats.stalledFrames, c.stalled) << c.seconds;
        EXPECT_DOUBLE_EQ(stats.maxFrameSeconds, c.longest) << c.seconds;
        EXPECT_DOUBLE_EQ(stats.maxSceneChangeSeconds, c.longestSceneChange) << c.seconds;
    }
}

} // namespace
} // namespace app::desktop
