// The painted pictures of the controls: the painter's edges, every named picture, the pairs a switch
// flips between, the rounded panels, and the dwell ring that fills round the reticle.

#include "scenes/icon_painter.hpp"
#include "scenes/icons.hpp"
#include "scenes/reticle.hpp"

#include "engine/engine.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace app::test {
namespace {

using engine::Vec2;
using scenes::IconPainter;

// Rows lie one after another with four bytes to a pixel and alpha the last of them, so in a
// picture 48 wide the alpha at (2, 1) is byte (48 + 2) * 4 + 3 = 203. Nothing checks the range: x
// and y must lie inside the texture.
int alphaAt(const engine::Texture& t, int x, int y) {
    return t.rgba[(std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4 + 3];
}

// Each pixel adds its coverage, 0 to 1, so for a shape painted opaque the sum is its area in
// pixels, partly covered rim pixels counting by their share.
float alphaSum(const IconPainter& p) {
    float sum = 0.0f;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            sum += p.alpha(x, y);
    return sum;
}

TEST(IconPainter, EdgesAreAntiAliasedAndAreasComeOutRight) {
    // A circle of 20 pixels' radius: its painted area is its area, and its rim is partly covered. The
    // painter skips whole blocks outside and inside a shape, so a wrong skip would show here.
    IconPainter p(64, 64);
    // Shapes are measured in the painter's own units, with (0, 0) at the middle of the picture;
    // pixel() turns the 20 pixels into them.
    const float radius = 20.0f * p.pixel();
    // The painter takes a function giving the signed distance to the shape's edge, negative
    // inside. It needs the size of that distance as well as its sign to shade the rim.
    p.fill([&](Vec2 q) { return scenes::sdf::circle(q, Vec2(0.0f), radius); });
    EXPECT_NEAR(alphaSum(p), std::numbers::pi_v<float> * 400.0f, 4.0f);
    int partial = 0;
    // The rim is about 2 * pi * 20, or 126 pixels, long, so asking for more than 60 partly covered
    // ones leaves room for those that fall almost wholly in or out.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            partial += p.alpha(x, y) > 0.05f && p.alpha(x, y) < 0.95f;
    EXPECT_GT(partial, 60) << "a hard edge would have none";
    EXPECT_FLOAT_EQ(p.alpha(32, 32), 1.0f);
    EXPECT_FLOAT_EQ(p.alpha(0, 0), 0.0f);

    // Cutting the middle out leaves a ring of the difference of the two areas.
    p.cut([&](Vec2 q) { return scenes::sdf::circle(q, Vec2(0.0f), radius * 0.5f); });
    // Half the radius is 10 pixels, so the cut takes 100 pi away from 400 pi, about 942 pixels
    // staying. A cut that left its own rim too hard or too soft would move this sum.
    EXPECT_NEAR(alphaSum(p), std::numbers::pi_v<float> * 300.0f, 4.0f);
    EXPECT_FLOAT_EQ(p.alpha(32, 32), 0.0f);
}

// The cases sit close to the edges on purpose. The box is given by its half sizes, so its rounded
// corner is centred at (0.4, 0.2); the point (0.49, 0.29) is 0.127 from there, beyond the radius
// of 0.1, though a square corner would hold it. A segment's last number is half its thickness:
// 0.05 off the line is inside, 0.15 past the end is not.
TEST(IconPainter, ShapesKeepTheirInsideAndOutside) {
    using namespace scenes::sdf;
    struct Case {
        const char* what;
        float distance;
        bool inside;
    };
    const Vec2 o{0.0f};
    // A concave arrow-head: the notch between its barbs is outside.
    const auto arrow = [](Vec2 p) {
        // The fourth corner, (0, 0), pulls the base in and makes the outline concave. A polygon
        // test that took the hull of the points would wrongly hold (0, -0.5).
        return polygon(p, {{-1.0f, -1.0f}, {0.0f, 1.0f}, {1.0f, -1.0f}, {0.0f, 0.0f}});
    };
    const Case cases[] = {
        {"box centre", box(o, o, {0.5f, 0.3f}, 0.1f), true},
        {"rounded corner cut off", box({0.49f, 0.29f}, o, {0.5f, 0.3f}, 0.1f), false},
        {"segment middle", segment({0.5f, 0.05f}, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.1f), true},
        {"past a round end", segment({1.15f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.1f), false},
        {"arrow barb", arrow({-0.85f, -0.8f}), true},
        {"arrow notch", arrow({0.0f, -0.5f}), false},
        {"arc inside its span", arc({0.0f, 1.0f}, o, 1.0f, 0.1f, 0.0f, std::numbers::pi_v<float>), true},
        {"arc outside its span", arc({0.0f, -1.0f}, o, 1.0f, 0.1f, 0.0f, std::numbers::pi_v<float>), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Inside means strictly below zero, so a point exactly on an edge would count as outside.
        EXPECT_EQ(c.distance < 0.0f, c.inside) << c.distance;
    }
    // Distances, not just signs: the painter's edges depend on them.
    EXPECT_NEAR(arrow({0.0f, 2.0f}), 1.0f, 1e-5f);
    // The side stands at x = 0.5, so a point at x = 2 is 1.5 away.
    EXPECT_NEAR(box({2.0f, 0.0f}, o, {0.5f, 0.5f}), 1.5f, 1e-5f);
}

// The second fill must replace what it covers, in grey as well as alpha, and leave the rest alone.
// The left half ends as opaque white, the right half keeps the alpha of 0.5 and the grey of 0 from
// the first fill.
TEST(IconPainter, LaterShapesLieOverEarlierOnesInTheirOwnGrey) {
    IconPainter p(8, 8);
    p.fill([](Vec2) { return -1.0f; }, 0.5f, 0.0f); // half-transparent black everywhere
    // The distance is the x coordinate itself, negative left of the middle. The alpha and grey
    // left out here default to opaque white.
    p.fill([](Vec2 q) { return q.x; });             // opaque white on the left half
    EXPECT_FLOAT_EQ(p.alpha(0, 4), 1.0f);
    EXPECT_FLOAT_EQ(p.grey(0, 4), 1.0f);
    EXPECT_FLOAT_EQ(p.alpha(7, 4), 0.5f);
    EXPECT_FLOAT_EQ(p.grey(7, 4), 0.0f);
}

// Every picture the scenes ask for: named as asked, of the proportions its use needs, with both solid
// and clear pixels.
TEST(Icons, EveryNamedPictureIsPainted) {
    // Without a lower bound an empty list of names would let the loop below pass without testing a
    // picture.
    ASSERT_GE(scenes::iconNames().size(), 20u);
    for (std::string_view name : scenes::iconNames()) {
        SCOPED_TRACE(std::string(name));
        const auto t = scenes::paintIcon(name, 48);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, name);
        ASSERT_EQ(t->rgba.size(), std::size_t(t->width) * std::size_t(t->height) * 4);
        EXPECT_GE(t->width, t->height);
        int solid = 0, clear = 0;
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                solid += alphaAt(*t, x, y) > 200;
                clear += alphaAt(*t, x, y) == 0;
            }
        // At least a fiftieth of the picture has to be nearly opaque: in a square one of 48
        // pixels, more than 2304 / 50 = 46 pixels.
        EXPECT_GT(solid, t->width * t->height / 50);
        EXPECT_GT(clear, 0) << "a picture that fills its square hides its shape";
    }
    // An unknown name still gives a texture, never null: a single opaque white pixel that bears
    // the name asked for.
    const auto unknown = scenes::paintIcon("no such picture");
    EXPECT_EQ(unknown->name, "no such picture");
    EXPECT_EQ(unknown->width, 1);
    EXPECT_EQ(unknown->rgba, (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

// Compares every pixel's alpha with its mirror image's; column 0 of 64 is set against column 63. A
// false flag means that the direction is not checked, not that the picture must differ there.
TEST(Icons, SymmetricPicturesAreSymmetric) {
    struct Case {
        const char* name;
        bool mirrorLeftRight, mirrorUpDown;
    };
    const Case cases[] = {
        {"pause", true, true},         {"reticle", true, true},
        {"play", false, true},         {"home", true, false},
        {"change-seat", true, false},  {"theatres", true, false},
        {"HeadLock-on", true, false},  {"SubtitlesSwitch-on", false, true},
        {"VideoGalleryToggle-on", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = scenes::paintIcon(c.name, 64);
        int worst = 0;
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                const int a = alphaAt(*t, x, y);
                if (c.mirrorLeftRight)
                    worst = std::max(worst, std::abs(a - alphaAt(*t, t->width - 1 - x, y)));
                if (c.mirrorUpDown)
                    worst = std::max(worst, std::abs(a - alphaAt(*t, x, t->height - 1 - y)));
            }
        // Two steps of 255 allow for rounding in the edge pixels.
        EXPECT_LE(worst, 2);
    }
}

// Only alpha is compared, so two states that differed in grey alone would fail. A pixel counts
// once its alpha differs by more than 40, and more than a tenth of them must: over 409 in a square
// picture of 64.
TEST(Icons, EachSwitchShowsItsTwoStatesApart) {
    for (const char* name :
         {"Mute", "Lights", "SubtitlesSwitch", "VideoGalleryToggle", "TheatrePanelToggle", "HeadLock"}) {
        SCOPED_TRACE(name);
        const auto on = scenes::paintIcon(std::string(name) + "-on", 64);
        const auto off = scenes::paintIcon(std::string(name) + "-off", 64);
        // Both pictures are read at the same coordinates below, so the test stops here if their
        // buffers differ in size.
        ASSERT_EQ(on->rgba.size(), off->rgba.size());
        int differing = 0;
        for (int y = 0; y < on->height; ++y)
            for (int x = 0; x < on->width; ++x)
                differing += std::abs(alphaAt(*on, x, y) - alphaAt(*off, x, y)) > 40;
        EXPECT_GT(differing, on->width * on->height / 10);
    }
}

TEST(Icons, PanelsTakeTheProportionsOfWhatTheyCoverWithRoundCornersAndABorder) {
    // A panel of 1000 by 400 units at 40 pixels high has a tenth of a pixel to the unit: 100
    // pixels wide, with corners of 4 pixels' radius.
    const auto plain =
        scenes::paintPanel("bar", {.size = {1000.0f, 400.0f}, .cornerRadius = 40.0f, .pixels = 40});
    EXPECT_EQ(plain->width, 100);
    EXPECT_EQ(plain->height, 40);
    EXPECT_EQ(alphaAt(*plain, 50, 20), 255);
    EXPECT_EQ(alphaAt(*plain, 0, 0), 0) << "corner";
    EXPECT_EQ(alphaAt(*plain, 50, 0), 255) << "edge between the corners";

    // Here a pixel is two units, so the border is 5 pixels deep and row 2 falls within it. The
    // middle shows the fill alone: 0.25 * 255 is 63.75, stored as about 64.
    const auto framed = scenes::paintPanel("frame", {.size = {100.0f, 100.0f},
                                                     .cornerRadius = 10.0f,
                                                     .border = 10.0f,
                                                     .fillAlpha = 0.25f,
                                                     .borderAlpha = 1.0f,
                                                     .pixels = 50});
    EXPECT_EQ(alphaAt(*framed, 25, 2), 255) << "in the border";
    EXPECT_NEAR(alphaAt(*framed, 25, 25), 64, 1) << "inside";
}

// The dwell ring's band at an angle clockwise from the top: its grey and alpha mid-band, and the
// darkest pixel just outside the band (its edge).
struct RingSample {
    int grey = 0;
    int alpha = 0;
    int edgeAlpha = 0;
    int edgeGrey = 255;
};
// Sine goes to x and cosine to y, which makes the angle run clockwise from the top with rows
// counted upwards: 0 degrees lands in a high row, 90 degrees at the right. Radii are shares of
// half the width, used for both axes, so the texture must be square and each radius below 1 to
// stay inside it.
RingSample ringAt(const engine::Texture& t, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const auto pixel = [&](float radius) {
        const float half = float(t.width) * 0.5f;
        const int x = int(half + std::sin(a) * radius * half);
        const int y = int(half + std::cos(a) * radius * half);
        return (std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4;
    };
    // The second sample lies 0.11 further out, past the light band and on its dark edge.
    const std::size_t mid = pixel(scenes::kDwellBandRadius),
                      outside = pixel(scenes::kDwellBandRadius + 0.11f);
    return {t.rgba[mid], t.rgba[mid + 3], t.rgba[outside + 3], t.rgba[outside]};
}

TEST(Icons, TheDwellRingFillsClockwiseFromTheTopInALightBandEdgedInDark) {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "dwell-ring";
    const scenes::DwellRingPicture picture;
    struct Case {
        float fill;
        // Angles clockwise from the top that are lit, and that are not.
        std::vector<float> lit, unlit;
    };
    // A fill of 0.25 ends at 90 degrees, so 80 is lit and 110 is not; the samples keep clear of
    // the end itself. A full ring must be lit at both 0 and 359 degrees, with no gap at the top,
    // and a fill of 3 paints as a full one.
    const Case cases[] = {{0.0f, {}, {10.0f, 90.0f, 180.0f, 350.0f}},
                          {0.25f, {10.0f, 80.0f}, {110.0f, 180.0f, 270.0f, 340.0f}},
                          {0.5f, {10.0f, 90.0f, 170.0f}, {200.0f, 270.0f}},
                          {1.0f, {0.0f, 90.0f, 180.0f, 270.0f, 359.0f}, {}},
                          {3.0f, {0.0f, 90.0f, 180.0f, 270.0f}, {}}};
    std::uint64_t revision = texture->revision;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        picture.paint(*texture, c.fill);
        // The revision has to rise on every paint, even from a fill of 1 to one of 3, where the
        // ring looks the same.
        EXPECT_GT(texture->revision, revision) << "a renderer uploads it again";
        revision = texture->revision;
        ASSERT_EQ(texture->width, scenes::kDwellRingPixels);
        ASSERT_EQ(texture->rgba.size(), std::size_t(texture->width) * texture->height * 4);
        for (float angle : c.lit) {
            const RingSample s = ringAt(*texture, angle);
            EXPECT_GT(s.grey, 230) << angle << " degrees: light";
            EXPECT_GT(s.alpha, 240) << angle << " degrees";
            // The dark edge is what shows it on a light tile.
            EXPECT_LT(s.edgeGrey, 30) << angle << " degrees";
            EXPECT_GT(s.edgeAlpha, 180) << angle << " degrees";
        }
        for (float angle : c.unlit) {
            const RingSample s = ringAt(*texture, angle);
            EXPECT_LT(s.grey, 30) << angle << " degrees: the dark track";
            EXPECT_NEAR(s.alpha, 51, 10) << angle << " degrees";
        }
    }
}

// A repaint is told the old and the new fill and works on a texture that already holds the old
// one. Whatever the step, the bytes must match a full paint of the new fill, or remains of earlier
// fills would stay on the ring.
TEST(Icons, RepaintingTheDwellRingFromOneFillToAnotherLeavesWhatAFreshPaintWould) {
    const scenes::DwellRingPicture picture;
    engine::Texture kept;
    picture.paint(kept, 1.0f / 48.0f);
    float from = 1.0f / 48.0f;
    // Steps up, a fall back to the start, the whole ring and out of it, a jump across the top.
    for (const float to : {2.0f / 48.0f, 3.0f / 48.0f, 24.0f / 48.0f, 1.0f / 48.0f, 0.37f, 1.0f, 5.0f / 48.0f,
                           47.0f / 48.0f, 1.0f, 0.7f, 0.0f, 0.25f}) {
        SCOPED_TRACE(to);
        const std::uint64_t revision = kept.revision;
        picture.repaint(kept, from, to);
        EXPECT_GT(kept.revision, revision) << "a renderer uploads it again";
        engine::Texture fresh;
        picture.paint(fresh, to);
        ASSERT_EQ(kept.rgba.size(), fresh.rgba.size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel buffers.
        EXPECT_TRUE(kept.rgba == fresh.rgba);
        // The next repaint must start from the fill the texture now holds.
        from = to;
    }
}

// Both images sit where the viewer looks, so neither may take the gaze's hits from the controls
// behind. The dwell image starts disabled, and a frame in which the gaze has nothing to dwell on
// must leave it so, with the fill at zero.
TEST(Icons, TheReticleAndItsRingAreNoTargetsAndTheRingWaitsForADwell) {
    engine::Engine engine;
    engine::Object& camera = engine.createObject("View Camera");
    const scenes::Reticle reticle = scenes::makeReticle(engine, camera, Settings{});
    ASSERT_NE(reticle.dwell, nullptr);
    EXPECT_EQ(reticle.ring->texture->name, "reticle");
    EXPECT_FALSE(reticle.ring->hitTestable);
    EXPECT_FALSE(reticle.dwell->hitTestable);
    EXPECT_FALSE(reticle.dwell->enabled()) << "nothing round the reticle before a dwell";
    auto& gaze = engine.createObject("GazePointer").addComponent<GazePointer>();
    // Ties the ring to the gaze pointer; from here on its fill follows the dwell.
    const scenes::DwellRing& ring = scenes::fillDwellRing(gaze, *reticle.dwell);
    engine.step(0.02f);
    EXPECT_EQ(ring.fill(), 0.0f);
    EXPECT_FALSE(reticle.dwell->enabled());
}

} // namespace
} // namespace app::test
