/*
 * Paints the named pictures of the controls, and rounded panels of any proportions, into new
 * textures. Glyph functions give the signed distance of a point to a symbol, and a constant table
 * ties each name to a proportion and a function that layers such glyphs on an IconPainter.
 * `paintIcon` finds the entry, sizes a painter, runs the function and converts the result;
 * `paintPanel` skips the table and works from a PanelLook. Layers build up in call order, so
 * backdrops and rims have to be painted before the symbols above them. The tables are never
 * changed after start-up, and each call has its own painter.
 */
#include "scenes/icons.hpp"

#include "engine/texture.hpp"
#include "scenes/icon_painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace app::scenes {

namespace {

using engine::Vec2;
using namespace sdf;

constexpr float kPi = std::numbers::pi_v<float>;

// Glyphs on a square from -1 to 1, y up; each a signed distance, so that an "on" and an "off" picture
// can differ in one shape and a cut-out is a subtraction.

float speaker(Vec2 p) {
    // The magnet's box reaches x = -0.34 and the cone starts at -0.42, so the overlap hides the
    // seam. Taking 0.03 off a distance grows the cone by that much and rounds its corners.
    return unite(box(p, {-0.5f, 0.0f}, {0.16f, 0.2f}, 0.05f),
                 polygon(p, {{-0.42f, -0.2f}, {-0.42f, 0.2f}, {-0.04f, 0.56f}, {-0.04f, -0.56f}}) - 0.03f);
}

float soundWaves(Vec2 p) {
    // Both arcs share a centre, which lies at the cone's mouth once the caller has moved the
    // speaker 0.1 to the left. The inner band ends at radius 0.415 and the outer starts at 0.525,
    // leaving a clear gap.
    return unite(arc(p, {-0.1f, 0.0f}, 0.34f, 0.075f, -0.8f, 0.8f),
                 arc(p, {-0.1f, 0.0f}, 0.6f, 0.075f, -0.85f, 0.85f));
}

float cross(Vec2 p, Vec2 centre, float half, float halfWidth) {
    // `half` is added to both coordinates, so it is the reach of an arm along each axis, not its
    // length; the round ends add `halfWidth` beyond that.
    return unite(segment(p, centre - half, centre + half, halfWidth),
                 segment(p, centre + Vec2(-half, half), centre + Vec2(half, -half), halfWidth));
}

// A bulb, its glass and its screw base, a little below the middle so that rays fit above.
float bulbGlass(Vec2 p) {
    // The neck starts at y = -0.14, where the circle is still about 0.27 wide to either side, so
    // its 0.23 begins inside the glass. It ends at -0.36, leaving 0.06 to the base's top at -0.42;
    // the outline of half width 0.06 in the "off" picture just closes that gap.
    return unite(circle(p, {0.0f, 0.1f}, 0.36f),
                 polygon(p, {{-0.23f, -0.14f}, {0.23f, -0.14f}, {0.16f, -0.36f}, {-0.16f, -0.36f}}));
}
float bulbBase(Vec2 p) {
    return unite(box(p, {0.0f, -0.47f}, {0.17f, 0.05f}, 0.04f),
                 box(p, {0.0f, -0.61f}, {0.12f, 0.045f}, 0.04f));
}
float bulbRays(Vec2 p) {
    // Larger than any distance met here, so the first union simply takes the first shape. Other
    // loops below start the same way.
    float d = 1e9f;
    for (float degrees : {10.0f, 50.0f, 90.0f, 130.0f, 170.0f}) {
        // The rays fan out from the centre of the glass. They start at 0.5 less the round end of
        // 0.055, which keeps them 0.085 clear of the glass's radius of 0.36.
        const Vec2 dir{std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))};
        d = unite(d, segment(p, Vec2(0.0f, 0.1f) + dir * 0.5f, Vec2(0.0f, 0.1f) + dir * 0.68f, 0.055f));
    }
    return d;
}

float ccBox(Vec2 p) {
    return box(p, {0.0f, 0.0f}, {0.8f, 0.54f}, 0.2f);
}
// Each sweep goes from 0.8 through pi to about 5.48, leaving a mouth of 1.6 radians around +x. The
// centres are not mirror images because the open side reaches less far: the pair spans about
// -0.555 to 0.551 and so looks centred.
float ccLetters(Vec2 p) {
    // Two Cs open to the right.
    return unite(arc(p, {-0.27f, 0.0f}, 0.21f, 0.075f, 0.8f, 2.0f * kPi - 0.8f),
                 arc(p, {0.33f, 0.0f}, 0.21f, 0.075f, 0.8f, 2.0f * kPi - 0.8f));
}

float grid(Vec2 p) {
    float d = 1e9f;
    // Tiles 0.4 wide at a spacing of 0.52 leave gaps of 0.12, and the outer edges lie at 0.72.
    for (float x : {-0.52f, 0.0f, 0.52f})
        for (float y : {-0.52f, 0.0f, 0.52f})
            d = unite(d, box(p, {x, y}, {0.2f, 0.2f}, 0.06f));
    return d;
}

// A screen in the four corners of its frame: where and how large the picture stands.
float placedScreen(Vec2 p) {
    float d = box(p, {0.0f, 0.0f}, {0.36f, 0.22f}, 0.05f);
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            // The signs pick the corner and also turn both strokes inward from it: at the upper
            // right they run left to x = 0.44 and down to y = 0.3, sharing a round joint at the
            // corner.
            const Vec2 corner{sx * 0.74f, sy * 0.56f};
            d = unite(d, segment(p, corner, corner - Vec2(sx * 0.3f, 0.0f), 0.07f));
            d = unite(d, segment(p, corner, corner - Vec2(0.0f, sy * 0.26f), 0.07f));
        }
    return d;
}

// An arrow head pointing right, two round-ended strokes meeting a little right of the middle.
float chevron(Vec2 p) {
    // Both strokes end at the same point, so their round ends merge into one joint. The "previous"
    // picture reuses this by negating `p.x`, which mirrors the shape without altering distances.
    return unite(segment(p, {-0.22f, 0.5f}, {0.26f, 0.0f}, 0.11f),
                 segment(p, {-0.22f, -0.5f}, {0.26f, 0.0f}, 0.11f));
}

// A stage under a valance between two tied-back curtains, and a row of seats before it.
float theatre(Vec2 p) {
    float d = box(p, {0.0f, 0.68f}, {0.84f, 0.1f}, 0.04f);
    for (float side : {-1.0f, 1.0f}) {
        // Mirrors one curtain to the other side. That reverses the order of its vertices, which
        // `polygon` accepts in either winding. The curtains' tops at 0.6 reach into the valance,
        // whose lower edge is at 0.58.
        const Vec2 m{side, 1.0f};
        d = unite(d, polygon(p, {m * Vec2(0.84f, 0.6f), m * Vec2(0.36f, 0.6f), m * Vec2(0.6f, 0.02f),
                                 m * Vec2(0.62f, -0.26f), m * Vec2(0.84f, -0.26f)}));
    }
    d = unite(d, box(p, {0.0f, 0.26f}, {0.2f, 0.14f}, 0.03f));
    for (float x : {-0.54f, 0.0f, 0.54f})
        d = unite(d, box(p, {x, -0.62f}, {0.2f, 0.17f}, 0.08f));
    return d;
}

// A curved screen floating over a few stars: seen from its middle, its top edge sags and its bottom
// edge rises towards the middle.
float floatingScreen(Vec2 p) {
    constexpr int kSteps = 8;
    // The top edge fills the array from the front and the bottom edge from the back, so that
    // walking it goes once round the screen without crossing. Step 0 writes slots 0 and 17 at x =
    // -0.86 with no bow; step 4 writes slots 4 and 13 at x = 0, where the bow of 0.09 gives y =
    // 0.57 and 0.07.
    std::array<Vec2, 2 * (kSteps + 1)> outline{};
    for (int i = 0; i <= kSteps; ++i) {
        const float x = -0.86f + 1.72f * float(i) / float(kSteps);
        const float bow = 0.09f * (1.0f - (x / 0.86f) * (x / 0.86f));
        outline[std::size_t(i)] = {x, 0.66f - bow};
        outline[outline.size() - 1 - std::size_t(i)] = {x, -0.02f + bow};
    }
    float d = polygon(p, outline.data(), outline.size()) - 0.03f;
    for (Vec2 at : {Vec2(-0.62f, -0.42f), Vec2(0.1f, -0.7f), Vec2(0.66f, -0.36f), Vec2(-0.2f, -0.3f),
                    Vec2(0.42f, -0.8f), Vec2(-0.76f, 0.84f), Vec2(0.74f, 0.86f), Vec2(-0.5f, -0.78f)})
        d = unite(d, circle(p, at, 0.055f));
    return d;
}

float padlockBody(Vec2 p) {
    const float keyhole =
        unite(circle(p, {0.0f, -0.17f}, 0.1f), box(p, {0.0f, -0.33f}, {0.045f, 0.12f}, 0.02f));
    // The keyhole is taken out of the distance rather than cut from the painter, so a backdrop
    // painted earlier shows through it.
    return subtract(box(p, {0.0f, -0.22f}, {0.5f, 0.38f}, 0.1f), keyhole);
}
float padlockShackle(Vec2 p, bool open) {
    // Opening raises the arch by 0.2. The left leg still runs down to 0.1, inside the body whose
    // top is at 0.16, while the right one stops at 0.3 and, with its round end, hangs at 0.215,
    // clear of the body.
    const float lift = open ? 0.2f : 0.0f;
    const Vec2 top{0.0f, 0.2f + lift};
    const float arch = arc(p, top, 0.3f, 0.085f, 0.0f, kPi);
    const float left = segment(p, top - Vec2(0.3f, 0.0f), {-0.3f, 0.1f}, 0.085f);
    const float right = segment(p, top + Vec2(0.3f, 0.0f), {0.3f, open ? 0.3f : 0.1f}, 0.085f);
    return unite(arch, unite(left, right));
}

float house(Vec2 p) {
    const float roof = polygon(p, {{-0.82f, -0.02f}, {0.0f, 0.76f}, {0.82f, -0.02f}}) - 0.02f;
    const float walls = box(p, {0.0f, -0.38f}, {0.52f, 0.38f}, 0.04f);
    // Reaches down to -0.8, below the walls' foot at -0.76, so the doorway is open at the bottom
    // instead of leaving a sill.
    const float door = box(p, {0.0f, -0.54f}, {0.14f, 0.26f}, 0.05f);
    return subtract(unite(roof, walls), door);
}

float armchair(Vec2 p) {
    float d = box(p, {0.0f, 0.24f}, {0.4f, 0.42f}, 0.14f);
    d = unite(d, box(p, {0.0f, -0.26f}, {0.5f, 0.13f}, 0.06f));
    for (float side : {-1.0f, 1.0f}) {
        d = unite(d, box(p, {side * 0.62f, -0.14f}, {0.11f, 0.3f}, 0.08f));
        // The legs' round tops reach -0.36, a little into the seat, whose underside is at -0.39,
        // so no gap shows between them.
        d = unite(d, segment(p, {side * 0.44f, -0.42f}, {side * 0.44f, -0.72f}, 0.06f));
    }
    return d;
}

// Film with sprocket holes along both edges and a play mark in the middle.
float filmFrame(Vec2 p) {
    float holes = 1e9f;
    for (float x : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f})
        for (float y : {-0.5f, 0.5f})
            holes = unite(holes, box(p, {x, y}, {0.08f, 0.06f}, 0.02f));
    const float strip = box(p, {0.0f, 0.0f}, {0.82f, 0.64f}, 0.08f);
    const float window = box(p, {0.0f, 0.0f}, {0.7f, 0.3f}, 0.04f);
    const float play = polygon(p, {{-0.12f, -0.2f}, {-0.12f, 0.2f}, {0.22f, 0.0f}});
    // The play mark lies inside the window, so it has to be united after the window is subtracted;
    // the other way round it would be removed with it.
    return unite(subtract(subtract(strip, holes), window), play);
}

// A rotated ellipse, near enough to a distance for shapes this small.
float noteHead(Vec2 p, Vec2 centre) {
    const float a = glm::radians(25.0f);
    const Vec2 q = p - centre;
    // Turns the point into the ellipse's own axes, the long one rising 25 degrees to the right.
    const Vec2 r{q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a)};
    // Scaling by the smaller radius keeps the value from changing faster than the point moves,
    // which the painter's skipping of whole blocks relies on. Along the long axis it comes out too
    // small: 0.48 from the centre gives 0.17, where the true distance is 0.24.
    return (glm::length(r / Vec2(0.24f, 0.17f)) - 1.0f) * 0.17f;
}
float beamedNotes(Vec2 p) {
    float d = unite(noteHead(p, {-0.44f, -0.46f}), noteHead(p, {0.36f, -0.34f}));
    // Each stem stands 0.2 right of its head's centre and ends inside the beam. The beam's sides
    // at -0.3 and 0.62 are flush with the stems' outer edges.
    d = unite(d, segment(p, {-0.24f, -0.4f}, {-0.24f, 0.5f}, 0.06f));
    d = unite(d, segment(p, {0.56f, -0.28f}, {0.56f, 0.62f}, 0.06f));
    return unite(d, polygon(p, {{-0.3f, 0.42f}, {0.62f, 0.54f}, {0.62f, 0.76f}, {-0.3f, 0.64f}}));
}

float star(Vec2 p) {
    std::array<Vec2, 10> v{};
    for (int i = 0; i < 10; ++i) {
        // Starts at the top point and goes on by 36 degrees, even corners outside and odd ones
        // inside. The points reach 0.84 up but only about 0.68 down, so the centre is lowered by
        // 0.06 to balance the star: 0.78 above, -0.74 below.
        const float angle = kPi * 0.5f + float(i) * kPi / 5.0f;
        const float radius = i % 2 == 0 ? 0.84f : 0.36f;
        v[std::size_t(i)] = Vec2(0.0f, -0.06f) + radius * Vec2(std::cos(angle), std::sin(angle));
    }
    return polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]}) - 0.03f;
}

float tick(Vec2 p, float halfWidth) {
    return unite(segment(p, {-0.56f, 0.02f}, {-0.18f, -0.4f}, halfWidth),
                 segment(p, {-0.18f, -0.4f}, {0.6f, 0.46f}, halfWidth));
}

// Figures for the step controls, drawn as strokes: each stands on a box kFigureHeight tall centred
// on `at`, so that the legibility of the pictures' numbers can be judged as that of a text's capitals.
constexpr float kFigureHeight = 0.8f;
// Half the width of a stroke, so lines are 0.14 thick. The figures draw their centre lines this
// far inside their bounds to allow for it.
constexpr float kFigureStroke = 0.07f;

float figureOne(Vec2 p, Vec2 at) {
    // For `at.y` = -0.02 the centre line runs from -0.35 to 0.31, and the round ends bring the
    // figure to -0.42 and 0.38, the full 0.8.
    const float top = at.y + kFigureHeight * 0.5f - kFigureStroke;
    const float bottom = at.y - kFigureHeight * 0.5f + kFigureStroke;
    return unite(segment(p, {at.x + 0.05f, bottom}, {at.x + 0.05f, top}, kFigureStroke),
                 segment(p, {at.x + 0.05f, top}, {at.x - 0.1f, top - 0.14f}, kFigureStroke));
}

float figureZero(Vec2 p, Vec2 at) {
    // A corner radius equal to the half width turns the box into a capsule. Its outline adds the
    // stroke again on the outside, giving 0.19 by 0.4 either side of `at`.
    const Vec2 half{0.19f - kFigureStroke, kFigureHeight * 0.5f - kFigureStroke};
    return outline(box(p, at, half, half.x), kFigureStroke);
}

float figureThree(Vec2 p, Vec2 at) {
    // Two bowls open to the left, meeting a little above the middle.
    const float reach = kFigureHeight * 0.5f - kFigureStroke;
    const float upper = 0.145f, lower = 0.165f;
    // The lowest point of the upper bowl and the highest of the lower one. Both arcs have an end
    // there, so they join: for `at.y` = -0.02 it is at 0.02.
    const float meet = at.y + reach - 2.0f * upper;
    return unite(arc(p, {at.x, at.y + reach - upper}, upper, kFigureStroke, -0.5f * kPi, 0.85f * kPi),
                 arc(p, {at.x, meet - lower}, lower, kFigureStroke, -0.85f * kPi, 0.5f * kPi));
}

// A round arrow turning anticlockwise (back in time), its head at the top pointing left into the
// gap it leaves at the upper left; mirrored, the arrow forward.
float roundArrow(Vec2 p) {
    constexpr float kRadius = 0.8f;
    // Sweeps 315 degrees, from the upper left at 135 degrees counterclockwise round to the top,
    // which leaves the eighth of a turn between them open for the head.
    const float ring = arc(p, {0.0f, 0.0f}, kRadius, 0.065f, -1.25f * kPi, 0.5f * kPi);
    const float head =
        polygon(p, {{-0.27f, kRadius}, {0.04f, kRadius + 0.2f}, {0.04f, kRadius - 0.2f}}) - 0.02f;
    return unite(ring, head);
}

// Back to the start: a bar, and a play arrow turned to it.
float backToStart(Vec2 p) {
    return unite(box(p, {-0.5f, 0.0f}, {0.09f, 0.58f}, 0.05f),
                 polygon(p, {{0.56f, -0.6f}, {0.56f, 0.6f}, {-0.34f, 0.0f}}) - 0.05f);
}

float stepBack(Vec2 p) {
    return unite(roundArrow(p), unite(figureOne(p, {-0.22f, -0.02f}), figureZero(p, {0.18f, -0.02f})));
}

float stepForward(Vec2 p) {
    // Only the arrow gets the mirrored point; the figures take `p` as it is, or they would read
    // backwards.
    return unite(roundArrow(Vec2(-p.x, p.y)),
                 unite(figureThree(p, {-0.25f, -0.02f}), figureZero(p, {0.255f, -0.02f})));
}

// What every lit switch stands on.
void backdrop(IconPainter& painter) {
    painter.fill([](Vec2 p) { return box(p, {0.0f, 0.0f}, {0.96f, 0.96f}, 0.3f); }, 0.24f);
}

// A dark rim under a shape, so that it shows on a bright picture too.
template <class Distance>
void withRim(IconPainter& painter, Distance shape, float rim, float rimAlpha = 0.6f) {
    // The grown black shape goes down first and the white one covers its middle, leaving only a
    // band `rim` wide dark. In the reverse order the black would darken the symbol itself.
    painter.fill([&](Vec2 p) { return shape(p) - rim; }, rimAlpha, 0.0f);
    painter.fill(shape);
}

struct Entry {
    std::string_view name;
    float aspect; // width over height
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need they take from the painter.
    void (*paint)(IconPainter&);
    float height = 1.0f; // of the pixels asked for: a thin bar needs fewer rows
};

const auto kEntries = std::to_array<Entry>({
    {"play", 1.0f,
     [](IconPainter& c) {
         c.fill([](Vec2 p) {
             return polygon(p, {{-0.36f, -0.62f}, {-0.36f, 0.62f}, {0.66f, 0.0f}}) - 0.05f;
         });
     }},
    {"pause", 1.0f,
     [](IconPainter& c) {
         c.fill([](Vec2 p) {
             return unite(box(p, {-0.3f, 0.0f}, {0.15f, 0.6f}, 0.06f),
                          box(p, {0.3f, 0.0f}, {0.15f, 0.6f}, 0.06f));
         });
     }},
    {"step-back", 1.0f, [](IconPainter& c) { c.fill(stepBack); }},
    {"step-forward", 1.0f, [](IconPainter& c) { c.fill(stepForward); }},
    {"reticle", 1.0f,
     [](IconPainter& c) {
         withRim(
             c,
             [](Vec2 p) {
                 // A ring from radius 0.38 to 0.78. Its rim grows both edges, so the dark band
                 // runs from 0.24 to 0.92 and frames the ring inside as well as outside.
                 return outline(circle(p, {0.0f, 0.0f}, 0.58f), 0.2f);
             },
             0.14f);
     }},
    {"Mute-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         c.fill([](Vec2 p) {
             // Adding to `p` moves the speaker the opposite way, 0.1 to the left, which makes room
             // for the cross.
             return unite(speaker(p + Vec2(0.1f, 0.0f)), cross(p, {0.46f, 0.0f}, 0.24f, 0.075f));
         });
     }},
    {"Mute-off", 1.0f,
     [](IconPainter& c) {
         c.fill([](Vec2 p) { return unite(speaker(p + Vec2(0.1f, 0.0f)), soundWaves(p)); });
     }},
    {"Lights-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         c.fill([](Vec2 p) { return unite(unite(bulbGlass(p), bulbBase(p)), bulbRays(p)); });
     }},
    {"Lights-off", 1.0f,
     [](IconPainter& c) { c.fill([](Vec2 p) { return unite(outline(bulbGlass(p), 0.06f), bulbBase(p)); }); }},
    {"SubtitlesSwitch-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         // Subtracting the letters leaves the backdrop visible in them; a `cut` would clear the
         // backdrop there too.
         c.fill([](Vec2 p) { return subtract(ccBox(p), ccLetters(p)); });
     }},
    {"SubtitlesSwitch-off", 1.0f,
     [](IconPainter& c) { c.fill([](Vec2 p) { return unite(outline(ccBox(p), 0.06f), ccLetters(p)); }); }},
    {"VideoGalleryToggle-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         c.fill(grid);
     }},
    {"VideoGalleryToggle-off", 1.0f, [](IconPainter& c) { c.fill(grid, 0.85f); }},
    {"TheatrePanelToggle-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         c.fill(theatre);
     }},
    {"TheatrePanelToggle-off", 1.0f, [](IconPainter& c) { c.fill(theatre, 0.85f); }},
    {"HeadLock-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         c.fill([](Vec2 p) { return unite(padlockBody(p), padlockShackle(p, false)); });
     }},
    {"HeadLock-off", 1.0f,
     [](IconPainter& c) { c.fill([](Vec2 p) { return unite(padlockBody(p), padlockShackle(p, true)); }); }},
    {"ViewPanelToggle-on", 1.0f,
     [](IconPainter& c) {
         backdrop(c);
         c.fill(placedScreen);
     }},
    {"ViewPanelToggle-off", 1.0f, [](IconPainter& c) { c.fill(placedScreen, 0.85f); }},
    {"home", 1.0f, [](IconPainter& c) { c.fill(house); }},
    {"page-previous", 1.0f, [](IconPainter& c) { c.fill([](Vec2 p) { return chevron(Vec2(-p.x, p.y)); }); }},
    {"page-next", 1.0f, [](IconPainter& c) { c.fill(chevron); }},
    {"start-over", 1.0f, [](IconPainter& c) { c.fill(backToStart); }},
    {"change-seat", 1.0f, [](IconPainter& c) { c.fill(armchair); }},
    {"videos", 1.0f, [](IconPainter& c) { c.fill(filmFrame); }},
    {"theatres", 1.0f, [](IconPainter& c) { c.fill(theatre); }},
    {"void", 1.0f, [](IconPainter& c) { c.fill(floatingScreen); }},
    {"audio-track", 1.0f, [](IconPainter& c) { c.fill(beamedNotes); }},
    {"battery", 2.0f,
     [](IconPainter& c) {
         c.fill([](Vec2 p) {
             // At an aspect of 2, x runs from -2 to 2. The outlined case ends at 1.58 and the
             // terminal starts at 1.54, so they join.
             return unite(outline(box(p, {-0.14f, 0.0f}, {1.62f, 0.72f}, 0.22f), 0.1f),
                          box(p, {1.68f, 0.0f}, {0.14f, 0.3f}, 0.06f));
         });
     }},
    {"thumbnail-placeholder", 16.0f / 9.0f,
     [](IconPainter& c) {
         // Uses the painter's real aspect, which follows from whole pixels: 64 rows give 114
         // columns and 1.78125, so `w` is about 1.741 and the margin is 0.04 on each side, as at
         // top and bottom.
         const float w = c.aspect() - 0.04f;
         c.fill([w](Vec2 p) { return box(p, {0.0f, 0.0f}, {w, 0.96f}, 0.08f); }, 0.14f);
         for (float y : {-0.8f, 0.8f})
             c.fill([w, y](Vec2 p) { return box(p, {0.0f, y}, {w, 0.16f}, 0.06f); }, 0.85f);
         // Has to follow the strips, since it clears whatever is already there: the holes go
         // through both the strips and the faint sheet beneath them.
         c.cut([w](Vec2 p) {
             float holes = 1e9f;
             // The number of holes follows from the width: at `w` = 1.741 there are nine per
             // strip, centred from about -1.56 to 1.32.
             for (float x = -w + 0.18f; x < w - 0.1f; x += 0.36f)
                 for (float y : {-0.8f, 0.8f})
                     holes = unite(holes, box(p, {x, y}, {0.09f, 0.07f}, 0.03f));
             return holes;
         });
         c.fill([](Vec2 p) { return outline(circle(p, {0.0f, 0.0f}, 0.36f), 0.04f); }, 0.7f);
         c.fill([](Vec2 p) { return polygon(p, {{-0.12f, -0.2f}, {-0.12f, 0.2f}, {0.22f, 0.0f}}); }, 0.8f);
     }},
    {"favourite", 1.0f, [](IconPainter& c) { withRim(c, star, 0.08f, 0.5f); }},
    {"picked", 1.0f,
     [](IconPainter& c) {
         withRim(
             c, [](Vec2 p) { return tick(p, 0.13f); }, 0.1f);
     }},
});

std::array<std::string_view, kEntries.size()> makeNames() {
    std::array<std::string_view, kEntries.size()> names{};
    std::transform(kEntries.begin(), kEntries.end(), names.begin(), [](const Entry& e) { return e.name; });
    return names;
}
// Has to stay below kEntries, which it is filled from; its size and order follow the table, so a
// new entry is listed without further work. The views point at string literals and stay valid for
// the whole run.
const std::array<std::string_view, kEntries.size()> kNames = makeNames();

} // namespace

std::span<const std::string_view> iconNames() {
    return kNames;
}

float iconFigureHeight(std::string_view name) {
    // A picture is 2 design units high, so figures of 0.8 take 0.4 of it. Another picture with
    // figures has to be named here as well, or it reports 0.
    return name == "step-back" || name == "step-forward" ? kFigureHeight * 0.5f : 0.0f;
}

std::shared_ptr<engine::Texture> paintIcon(std::string_view name, int pixels) {
    const auto entry =
        std::find_if(kEntries.begin(), kEntries.end(), [name](const Entry& e) { return e.name == name; });
    if (entry == kEntries.end())
        return std::make_shared<engine::Texture>(engine::Texture{
            .name = std::string(name), .width = 1, .height = 1, .rgba = {255, 255, 255, 255}});
    // At least one row, even for zero or negative `pixels`. The width is taken from the rounded
    // rows, not from `pixels`, so the proportions match the picture really made.
    const float rows = std::max(1.0f, std::round(float(pixels) * entry->height));
    IconPainter painter(std::max(1, int(std::lround(rows * entry->aspect))), int(rows));
    entry->paint(painter);
    return painter.texture(std::string(name));
}

std::shared_ptr<engine::Texture> paintPanel(std::string name, const PanelLook& look) {
    // The lower bound keeps a rectangle with an empty side from dividing by zero in `scale`.
    const float shortSide = std::max(std::min(look.size.x, look.size.y), 1e-3f);
    const int pixels = std::max(look.pixels, 4);
    const float scale = float(pixels) / shortSide; // pixels per unit
    IconPainter painter(std::max(1, int(std::lround(look.size.x * scale))),
                        std::max(1, int(std::lround(look.size.y * scale))));
    // The painter's own units depend on its height, so lengths go through pixels. A 200 x 50 panel
    // at 64 pixels has scale 1.28 and a 256 x 64 picture; a unit is then 0.04, the half extents 4
    // by 1, and a corner radius of 12 becomes 0.48.
    const float toDesign = painter.pixel() * scale; // design units per unit
    const Vec2 half = look.size * 0.5f * toDesign;
    // `box` needs a radius no larger than the smaller half extent; a larger request ends up as
    // fully round ends.
    const float radius = std::min(look.cornerRadius * toDesign, std::min(half.x, half.y));
    const auto shape = [&](Vec2 p) { return box(p, {0.0f, 0.0f}, half, radius); };
    if (look.border > 0.0f) {
        const float border = look.border * toDesign;
        painter.fill(shape, look.borderAlpha);
        // Clears the inside before filling it again. Without this the inside would lie over the
        // border's layer, and a fill of 0.3 over an opaque border would stay opaque.
        painter.cut([&](Vec2 p) { return shape(p) + border; });
        painter.fill([&](Vec2 p) { return shape(p) + border; }, look.fillAlpha, look.fillGrey);
    } else {
        // With no border, or a negative one, a single fill covers the whole shape and
        // `borderAlpha` plays no part.
        painter.fill(shape, look.fillAlpha, look.fillGrey);
    }
    return painter.texture(std::move(name), look.shade);
}

} // namespace app::scenes
