/*
 * Checks how frameSize fits a film into a greatest height while keeping its shape, from a table of
 * sizes that includes empty ones.
 */
#include "platform/gles/frame_target.hpp"

#include <gtest/gtest.h>

namespace platform::gles {
namespace {

TEST(VideoFrameSize, TallFilmsAreDrawnSmallerInTheirOwnShape) {
    struct Case {
        int width, height, maxHeight;
        FrameSize expected;
    };
    // 720x1280 at most 540 gives 720 * 540 / 1280 = 303.75, so 304; 4x4000 gives 0.54, so 1. A
    // greatest height of 0 sets no limit, and a side of 0 gives the default FrameSize.
    const Case cases[] = {
        {320, 240, 540, {320, 240}},
        {1280, 720, 540, {960, 540}},
        {1920, 1080, 540, {960, 540}},
        {1920, 1080, 0, {1920, 1080}},
        {1440, 1080, 540, {720, 540}},
        {720, 1280, 540, {304, 540}},
        {4, 4000, 540, {1, 540}},
        {0, 720, 540, {}},
        {1280, 0, 540, {}},
        {1280, 540, 540, {1280, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at most " << c.maxHeight);
        const FrameSize size = frameSize(c.width, c.height, c.maxHeight);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

} // namespace
} // namespace platform::gles
