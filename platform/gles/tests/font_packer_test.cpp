/*
 * Drives ShelfPacker through its insert and grow calls and checks the geometry of the positions it
 * returns. The first test packs a long mixed sequence, growing the area whenever an insert is
 * refused, then compares the stored rectangles pair by pair. The other two pin exact arithmetic:
 * when a rectangle fits, and when it opens a new shelf.
 */
#include "text/shelf_packer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace platform::gles {
namespace {

struct Placed {
    int x, y, w, h;
};

// True when the rectangles, each widened by `padding` on every side, overlap.
bool tooClose(const Placed& a, const Placed& b, int padding) {
    // Strict comparisons let a gap of exactly `padding` pass: with a.x = 2, a.w = 10 and padding
    // 2, a neighbour at x = 14 is not too close, one at 13 is on that axis.
    return a.x < b.x + b.w + padding && b.x < a.x + a.w + padding && a.y < b.y + b.h + padding &&
           b.y < a.y + a.h + padding;
}

TEST(ShelfPacker, KeepsPaddingBetweenRectanglesAndFromTheEdgesAcrossGrowth) {
    constexpr int kPadding = 2;
    ShelfPacker packer(64, 64, kPadding);
    std::vector<Placed> placed;
    // Glyph-like sizes of varying heights, more than the first area holds.
    for (int i = 0; i < 300; ++i) {
        // Widths run from 3 to 19 and heights from 4 to 22, in a fixed order, so a failure
        // repeats.
        const int w = 3 + (i * 7) % 17;
        const int h = 4 + (i * 5) % 19;
        auto at = packer.insert(w, h);
        // Doubling the smaller side takes 64x64 to 128x64, then 128x128.
        while (!at) {
            const int before = packer.width() * packer.height();
            if (packer.width() <= packer.height())
                packer.grow(packer.width() * 2, packer.height());
            else
                packer.grow(packer.width(), packer.height() * 2);
            ASSERT_GT(packer.width() * packer.height(), before);
            at = packer.insert(w, h);
        }
        placed.push_back({at->x, at->y, w, h});
    }
    EXPECT_GT(packer.width() * packer.height(), 64 * 64);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        EXPECT_GE(a.x, kPadding);
        EXPECT_GE(a.y, kPadding);
        EXPECT_LE(a.x + a.w + kPadding, packer.width());
        EXPECT_LE(a.y + a.h + kPadding, packer.height());
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(tooClose(a, placed[j], kPadding)) << "rectangles " << i << " and " << j;
    }
}

TEST(ShelfPacker, RefusesWhatDoesNotFitUntilItGrows) {
    ShelfPacker packer(32, 32, 2);
    EXPECT_FALSE(packer.insert(29, 10)) << "29 + 2 + 2 padding is wider than 32";
    // An exact fit: 2 + 28 + 2 = 32. The shelf takes y 2 to 12, so the next one starts at 14.
    EXPECT_TRUE(packer.insert(28, 10));
    // 14 + 17 + 2 = 33 is one pixel past the height of 32, and the first shelf is only 10 high.
    EXPECT_FALSE(packer.insert(28, 17)) << "no height left under the first shelf";
    packer.grow(32, 64);
    const auto below = packer.insert(28, 17);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->y, 2 + 10 + 2);
}

TEST(ShelfPacker, ShortRectanglesShareAShelfButDoNotFillATallOne) {
    ShelfPacker packer(256, 256, 2);
    const auto tall = packer.insert(10, 40);
    const auto sameHeight = packer.insert(10, 38);
    // The 40 px shelf is more than twice 4 px and there is room below, so a new shelf opens at y =
    // 44.
    const auto tiny = packer.insert(4, 4);
    ASSERT_TRUE(tall && sameHeight && tiny);
    EXPECT_EQ(sameHeight->y, tall->y);
    EXPECT_NE(tiny->y, tall->y) << "a 4 px dot would waste 36 px of the 40 px shelf";
}

} // namespace
} // namespace platform::gles
