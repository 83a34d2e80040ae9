#include "platform/desktop/test_pattern.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform::desktop {
namespace {

engine::Texture painted(std::int64_t frame, double frameRate = 24.0, int width = 0, int height = 0) {
    engine::Texture texture;
    texture.width = width;
    texture.height = height;
    paintTestPattern(texture, frame, frameRate);
    return texture;
}

// The pixel `down` rows from the top of the picture (textures keep their rows from the bottom).
const std::uint8_t* pixel(const engine::Texture& t, int x, int down) {
    return &t.rgba[(static_cast<std::size_t>(t.height - 1 - down) * t.width + x) * 4];
}

// Pixels that differ between two pictures of one size, within rows [top, bottom) counted from the top.
int differingPixels(const engine::Texture& a, const engine::Texture& b, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t *p = pixel(a, x, y), *q = pixel(b, x, y);
            n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return n;
}

// Whether the pixel is the (75%, unswept) white bar.
bool whiteBar(const std::uint8_t* p) {
    return p[0] == 191 && p[1] == 191 && p[2] == 191;
}

TEST(TestPattern, SizeFollowsTheTextureCappedAndAlways16By9) {
    struct Case {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    const std::vector<Case> cases = {
        {0, 0, 480, 270},     {1920, 1080, 480, 270}, {320, 180, 320, 180},
        {640, 480, 480, 270}, {300, 100, 176, 99},    {10, 10, 64, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const engine::Texture t = painted(5, 24.0, c.width, c.height);
        EXPECT_EQ(t.width, c.expectedWidth);
        EXPECT_EQ(t.height, c.expectedHeight);
        ASSERT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width) * t.height * 4);
        for (std::size_t i = 3; i < t.rgba.size(); i += 4)
            ASSERT_EQ(t.rgba[i], 255) << "opaque everywhere";
    }
}

TEST(TestPattern, ReadsTheRightWayRoundWithItsRowsFromTheBottom) {
    // At the start of the first second the white bar is leftmost, the bars fill the upper three fifths,
    // and the sweep is at the left edge, moving right as the frames go by.
    const engine::Texture t = painted(0);
    const int w = t.width, h = t.height;
    EXPECT_TRUE(whiteBar(pixel(t, w / 14, h / 5))) << "the white bar, top left";
    EXPECT_FALSE(whiteBar(pixel(t, w - 1 - w / 14, h / 5))) << "not the white bar, top right";
    const std::uint8_t* low = pixel(t, w / 14, h - 2);
    EXPECT_LT(low[0] + low[1] + low[2], 3 * 64) << "the dim tint, not a bar, along the bottom";
    const auto sweepAt = [](const engine::Texture& p, int x) {
        const std::uint8_t* c = pixel(p, x, p.height / 5);
        return c[0] == 255 && c[1] == 255 && c[2] == 255;
    };
    EXPECT_TRUE(sweepAt(t, 0));
    EXPECT_FALSE(sweepAt(t, w - 1));
    const engine::Texture late = painted(23);
    EXPECT_FALSE(sweepAt(late, 0));
    EXPECT_TRUE(sweepAt(late, w - 1));
}

TEST(TestPattern, SameFrameSamePixelsAndEveryPaintBumpsTheRevision) {
    engine::Texture texture;
    texture.name = "video";
    paintTestPattern(texture, 100, 25.0);
    const std::vector<std::uint8_t> first = texture.rgba;
    const std::uint64_t revision = texture.revision;
    paintTestPattern(texture, 100, 25.0);
    EXPECT_EQ(texture.rgba, first);
    EXPECT_EQ(texture.revision, revision + 1);
    EXPECT_EQ(texture.name, "video");
}

TEST(TestPattern, EveryFrameDiffersAndEverySecondLooksDifferent) {
    const engine::Texture frame0 = painted(0);
    const int barsBottom = frame0.height * 3 / 5;
    for (std::int64_t frame = 1; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        const engine::Texture next = painted(frame);
        const engine::Texture previous = painted(frame - 1);
        EXPECT_GT(differingPixels(previous, next, 0, barsBottom), 0) << "the sweep moved";
        EXPECT_GT(differingPixels(previous, next, barsBottom, next.height), 0) << "the frame counter moved";
    }
    // A new second changes most of the picture, not just a few digits.
    for (std::int64_t second = 1; second < 10; ++second) {
        SCOPED_TRACE(second);
        const engine::Texture a = painted(second * 24 - 24);
        const engine::Texture b = painted(second * 24);
        EXPECT_GT(differingPixels(a, b, 0, a.height), a.width * a.height / 2);
    }
}

TEST(TestPattern, OddFrameRatesAndFramesStillPaint) {
    for (double rate : {0.0, -5.0, std::nan(""), 1.0, 1e30}) {
        SCOPED_TRACE(rate);
        const engine::Texture t = painted(1234567, rate);
        EXPECT_EQ(t.width, 480);
        EXPECT_EQ(painted(-3, rate).rgba, painted(0, rate).rgba) << "frames before the start show the first";
    }
}

} // namespace
} // namespace platform::desktop
