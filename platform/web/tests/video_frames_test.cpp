/*
 * Feeds hand-written frame counts and frame intervals to the upload bookkeeping and the rate
 * estimate, with no video element involved. A FrameUploads object carries state from call to call,
 * so the order of the calls within a test is part of what it checks.
 */
#include "platform/web/video_frames.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace platform::web {
namespace {

TEST(FrameUploads, UploadsOnlyFramesNotUploadedYet) {
    FrameUploads uploads;
    // The element's presented-frame count, once per drawn frame: a 25 fps film under a faster loop.
    const std::vector<std::uint64_t> presented{0, 0, 1, 1, 1, 2, 4, 4, 5};
    std::vector<bool> decisions;
    for (const std::uint64_t count : presented)
        decisions.push_back(uploads.shouldUpload(count, true));
    EXPECT_EQ(decisions, (std::vector<bool>{true, false, true, false, false, true, true, false, true}));
    EXPECT_EQ(uploads.stats().framesDrawn, 9u);
    EXPECT_EQ(uploads.stats().uploads, 5u);
}

TEST(FrameUploads, WaitsForAPictureAndTakesANewSourcesFirstOne) {
    FrameUploads uploads;
    EXPECT_FALSE(uploads.shouldUpload(0, false));
    // A call without a picture does not count as a drawn frame.
    EXPECT_EQ(uploads.stats().framesDrawn, 0u);
    EXPECT_TRUE(uploads.shouldUpload(3, true));
    EXPECT_FALSE(uploads.shouldUpload(3, true));
    // Another source numbers its frames from 0 again, perhaps from the same count.
    uploads.reset();
    EXPECT_TRUE(uploads.shouldUpload(3, true));
    EXPECT_EQ(uploads.stats().uploads, 2u);
}

TEST(FrameRate, SnapsToTheNearestCommonRate) {
    struct Case {
        double interval;
        double rate;
    };
    // An interval of 0.0333 s is 30.03 fps and lands on 30, while 0.033367 s is about 29.9697 and
    // lands on 30000/1001. Intervals of zero or below give 0.
    const std::vector<Case> cases{
        {0.04, 25.0},
        {1001.0 / 24000.0, 24000.0 / 1001.0},
        {1.0 / 24.0, 24.0},
        {0.033367, 30000.0 / 1001.0},
        {0.0333, 30.0},
        {1.0 / 60.0, 60.0},
        {0.1, 10.0},
        {0.0, 0.0},
        {-0.04, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(frameRateFromInterval(c.interval), c.rate) << c.interval;
}

} // namespace
} // namespace platform::web
