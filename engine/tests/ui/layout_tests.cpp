/*
 * Checks where UI rectangles land, what a canvas lists for drawing, and how text is cut into
 * lines. The rectangle tests build elements under a fixture's canvas and compare sizes, local
 * positions and world corners with values worked out by hand. The text tests either call
 * breakLines() on a layout directly or go through a label, whose layout() uses whichever
 * TextLayout its engine currently holds. That layout is held by pointer and lives on a test's
 * stack, so it must outlast its use by the engine. Cost is checked by counting measured
 * characters, and correctness by comparison with wholeLineBreaks().
 */
#include "ui_fixture.hpp"
#include "whole_line_breaks.hpp"

namespace engine::ui::testing {
namespace {

using ::testing::ElementsAre;

class LayoutTest : public UiFixture {};

// On each axis the size is the anchor span times the parent's 1000 units, plus the extra size:
// "full with margin" gives 1000 - 20 = 980 by 1000 - 40 = 960. The pivot lands at the point that
// lies the pivot's fraction of the way between the anchors, moved by the position: "top left
// corner" gives -500 + 5 = -495 and 500 - 5 = 495.
TEST_F(LayoutTest, AnchorsPlaceAndStretchRectanglesInTheirParent) {
    // The canvas rectangle runs from -500 to 500 on both axes.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, extraSize;
        Vec2 size, pivotAt; // expected, in the canvas's local space
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {100, 50}, {10, 20}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {100, 50}, {100, 50}, {-495, 495}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {1000, 80}, {0, -500}},
        {"full with margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {980, 960}, {0, 0}},
        {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {500, 1000}, {0, -500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& e = makeElement(canvasObject(), {.name = c.name,
                                                 .anchorMin = c.anchorMin,
                                                 .anchorMax = c.anchorMax,
                                                 .pivot = c.pivot,
                                                 .position = c.position,
                                                 .size = c.extraSize});
        const auto& rect = *e.getComponent<UiRect>();
        EXPECT_THAT(rect.size(), Near(c.size));
        // The local position is where the pivot stands, not the centre or a corner.
        EXPECT_THAT(Vec2(e.transform().localPosition()), Near(c.pivotAt));
        // World corners: canvas units of a millimetre, 2 m in front of the camera.
        const Vec2 bottomLeft = c.pivotAt - c.pivot * c.size;
        // Corner 0 is the bottom left and corner 2 the top right. For "centre" the bottom left is
        // (10, 20) - (0.5 * 100, 0.5 * 50) = (-40, -5), which is (-0.04, -0.005, 2) in the world.
        EXPECT_THAT(rect.worldCorners()[0], Near(Vec3(bottomLeft * 0.001f, 2.0f)));
        EXPECT_THAT(rect.worldCorners()[2], Near(Vec3((bottomLeft + c.size) * 0.001f, 2.0f)));
    }
}

TEST_F(LayoutTest, ResizingAParentLaysOutItsChildrenAgainAndKeepsTheirDepth) {
    Object& panel = makeElement(canvasObject(), {.name = "panel", .size = {400, 200}});
    // Stretched along the panel's top edge: with an extra width of 0 it is exactly as wide as the
    // panel, and its pivot is its own top centre.
    Object& strip = makeElement(
        panel,
        {.name = "strip", .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 20}});
    Object& badge = makeElement(
        strip, {.name = "badge", .anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .size = {10, 10}});
    // The y of 0 is not the -10 that the anchors give, so the check below also shows that laying
    // out again rewrites x and y and leaves only z alone.
    badge.transform().setLocalPosition({badge.transform().localPosition().x, 0, -3}); // lifted off its parent
    panel.getComponent<UiRect>()->setSize({600, 300});
    EXPECT_THAT(strip.getComponent<UiRect>()->size(), Near(Vec2(600, 20)));
    EXPECT_THAT(strip.transform().localPosition(), Near(Vec3(0, 150, 0)));
    // Nothing touched the strip or the badge directly, so the resize has to reach grandchildren.
    // The badge hangs from the strip's right middle, seen from the strip's top centre: x is 600 /
    // 2 = 300 and y is half of 20 downwards.
    EXPECT_THAT(badge.transform().localPosition(), Near(Vec3(300, -10, -3)));

    canvas->setSize({2000, 1000});
    Object& edge =
        makeElement(canvasObject(), {.name = "edge", .anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}});
    EXPECT_THAT(edge.transform().localPosition(), Near(Vec3(1000, 0, 0)));
    EXPECT_THAT(canvas->transform().position(), Near(Vec3(0, 0, 2))); // a canvas root keeps its placement
}

TEST_F(LayoutTest, ScreenCanvasRunsInPixelsFromTheBottomLeft) {
    Canvas& screen =
        makeCanvas(engine, {.name = "Screen", .space = CanvasSpace::Screen, .size = {720, 1280}});
    Object& top = makeElement(screen.object(), {.name = "title",
                                                .anchorMin = {0.5f, 1},
                                                .anchorMax = {0.5f, 1},
                                                .pivot = {0.5f, 1},
                                                .size = {200, 100}});
    const auto corners = top.getComponent<UiRect>()->worldCorners();
    // The top centre of the canvas is (360, 1280). The pivot hangs the title from there, so it
    // covers 360 ± 100 across and the 100 units below 1280, with no millimetre scale and no
    // distance from the camera.
    EXPECT_THAT(corners[0], Near(Vec3(260, 1180, 0)));
    EXPECT_THAT(corners[2], Near(Vec3(460, 1280, 0)));
    EXPECT_EQ(screen.effectiveSpace(), CanvasSpace::Screen);
}

TEST_F(LayoutTest, CanvasListsItsGraphicsBackToFrontWithoutNestedCanvases) {
    Image& a = makeImage(canvasObject(), {.name = "a"});
    TextLabel& b = makeTextLabel(a.object(), {.name = "b"});
    Object& nested = makeElement(canvasObject(), {.name = "nested"});
    // From here on the canvas on this object owns the graphics below it, so "c" must leave the
    // outer list and appear in the inner one.
    Canvas& inner = nested.addComponent<Canvas>();
    Image& c = makeImage(nested, {.name = "c"});
    RawImage& d = makeRawImage(canvasObject(), {.name = "d"});
    makeImage(canvasObject(), {.name = "off", .active = false});
    // A parent comes before its children and a whole subtree before the next sibling, hence b, the
    // child of a, before d. The inactive "off" is left out.
    EXPECT_THAT(canvas->graphicsInDrawOrder(), ElementsAre(&a, &b, &d));
    EXPECT_THAT(inner.graphicsInDrawOrder(), ElementsAre(&c));
    // Into a kept vector, as the gaze ray and a renderer take them each frame: the last call's only.
    std::vector<Graphic*> kept;
    inner.graphicsInDrawOrder(kept);
    canvas->graphicsInDrawOrder(kept);
    EXPECT_THAT(kept, ElementsAre(&a, &b, &d));
    EXPECT_FALSE(inner.isRoot());
    EXPECT_EQ(inner.rootCanvas(), canvas);
    EXPECT_EQ(c.canvas(), &inner);
    EXPECT_THAT(activeCanvases(engine), ElementsAre(canvas, &inner));
}

// A line may be exactly as wide as the limit: "the quick" is 9 * 5 = 45 units, so it fits in 50
// but is split at 44. A word too long for a line is cut where the line is full, and its rest
// shares a line with what follows, as "kl xy" does at 25. Empty text gives no line at all, while
// an empty line between two feeds is kept.
TEST(TextLayoutTest, BreaksAtLineFeedsAndBeforeTheWordThatOverflows) {
    const MonospaceTextLayout layout; // 5 units a character at font size 10
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 100, {}},
        {"one line", TextLayout::kNoWrap, {"one line"}},
        {"first\nsecond", TextLayout::kNoWrap, {"first", "second"}},
        {"crlf\r\nends", TextLayout::kNoWrap, {"crlf", "ends"}},
        {"a\n\nb", TextLayout::kNoWrap, {"a", "", "b"}},
        {"the quick brown fox", 50, {"the quick", "brown fox"}},
        {"the quick brown fox", 44, {"the", "quick", "brown", "fox"}},
        {"abcdefghijkl xy", 25, {"abcde", "fghij", "kl xy"}},
        {"héllo wörld", 25, {"héllo", "wörld"}}, // widths count code points, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> got;
        for (const TextLine& line : layout.breakLines(c.text, 10.0f, c.maxWidth)) {
            got.push_back(line.text);
            // The space dropped at a break does not count towards the width: "the quick" is 45,
            // not 50.
            EXPECT_FLOAT_EQ(line.width, 5.0f * static_cast<float>(codePointCount(line.text)));
        }
        EXPECT_EQ(got, c.lines);
    }
}

// A byte per em and lines two ems apart, unlike the monospace default.
struct WideLayout final : TextLayout {
    float measure(std::string_view text, float fontSize) const override {
        return static_cast<float>(text.size()) * fontSize;
    }
    float lineHeight(float fontSize) const override { return fontSize * 2; }
};

// The label is 100 units wide at font size 10, so a line holds twenty monospace characters.
class LabelTest : public UiFixture {
protected:
    // Made by a member initialiser, which runs before SetUp(), so the canvas must already exist
    // once the UiFixture constructor is done.
    TextLabel& label = makeTextLabel(canvasObject(), {.name = "sub", .size = {100, 100}, .fontSize = 10});
};

// The label spans -50 to 50 on both axes, and a line's origin is its left end, 10 units below the
// line's top. In the middle the block of 25 starts at 12.5, so the first origin is at 2.5 and the
// next 12.5 lower. Each line is aligned by its own width: on the right the lines start at 50 - 10
// = 40 and 50 - 20 = 30.
TEST_F(LabelTest, LinesArePlacedByTheAlignment) {
    label.text = "ab\nabcd"; // widths 10 and 20; line height 12.5
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        Vec2 first, second;
    } cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, {-50, 40}, {-50, 27.5f}},
        {HorizontalAlignment::Centre, VerticalAlignment::Middle, {-5, 2.5f}, {-10, -10}},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, {40, -35}, {30, -47.5f}},
    };
    for (const Case& c : cases) {
        label.horizontalAlignment = c.horizontal;
        label.verticalAlignment = c.vertical;
        const TextBlock block = label.layout();
        ASSERT_EQ(block.lines.size(), 2u);
        EXPECT_FLOAT_EQ(block.height, 25.0f);
        EXPECT_THAT(block.lines[0].origin, Near(c.first));
        EXPECT_THAT(block.lines[1].origin, Near(c.second));
    }
    label.text = std::string(30, 'x');
    EXPECT_EQ(label.layout().lines.size(), 2u); // 150 units wrapped at 100
    label.wrap = false;
    EXPECT_EQ(label.layout().lines.size(), 1u);
}

// Offsets count bytes while widths count code points. In the third case the first line is 18
// letters long, yet "wide" begins at byte 22, because each of the three letters at the front takes
// two bytes.
TEST_F(LabelTest, EachLineKnowsWhereItStandsInTheText) {
    // Runs of a style are byte ranges of the label's text, so each placed line must say where its
    // first byte is, past dropped spaces and breaks, in text of several bytes a letter, and on a last
    // line cut short by its ellipsis.
    const std::string dots(TextLayout::kEllipsis);
    struct Case {
        std::string text;
        std::size_t maxLines;
        std::vector<std::size_t> offsets;
    } cases[] = {
        {"ab\ncd", TextLayout::kAllLines, {0, 3}},
        {"twenty letters wide and then some more", TextLayout::kAllLines, {0, 20}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9 twenty letters wide \xC3\xA9t\xC3\xA9", TextLayout::kAllLines, {0, 22}},
        {"lala lala lala lala lala lala", TextLayout::kAllLines, {0, 20}}, // not the first "lala lala" again
        {"the first line of three\nsecond\nthird", 2, {0, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label.text = c.text;
        label.maxLines = c.maxLines;
        const TextBlock& block = label.layout();
        // Must stop the test on a mismatch, since the loop below indexes the expected offsets by
        // line.
        ASSERT_EQ(block.lines.size(), c.offsets.size());
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            // The ellipsis is not part of the label's text, so it is taken off before the line is
            // compared with the bytes at its offset.
            std::string_view piece = block.lines[i].text;
            if (piece.ends_with(dots))
                piece.remove_suffix(dots.size());
            EXPECT_EQ(block.lines[i].textOffset, c.offsets[i]) << piece;
            EXPECT_EQ(std::string_view(c.text).substr(block.lines[i].textOffset, piece.size()), piece);
        }
    }
}

TEST_F(LabelTest, TheBackendsLayoutReplacesTheMonospaceOne) {
    WideLayout wide;
    label.text = "abcde fghij";
    setTextLayout(engine, &wide);
    const TextBlock block = label.layout();
    // Put back before the wide layout goes out of scope. The block already taken keeps its lines
    // and its line height of 20.
    setTextLayout(engine, nullptr);
    // Eleven bytes at 10 units are 110, too wide for 100, so the text splits at the space. The
    // monospace layout makes it 55 and keeps one line, as the last check shows.
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_FLOAT_EQ(block.lineHeight, 20.0f);
    EXPECT_FLOAT_EQ(block.lines[0].width, 50.0f);
    EXPECT_EQ(label.layout().lines.size(), 1u);
}

TEST_F(LabelTest, EachEngineHasItsOwnLayout) {
    // Declared before the engine that will point at it, so that it is destroyed after that engine.
    WideLayout wide;
    Engine other;
    TextLabel& elsewhere = makeTextLabel(makeCanvas(other, {.name = "Canvas", .size = {100, 100}}).object(),
                                         {.name = "sub", .size = {100, 100}, .fontSize = 10});
    label.text = elsewhere.text = "abcde fghij";
    setTextLayout(other, &wide);
    EXPECT_EQ(elsewhere.layout().lines.size(), 2u);
    EXPECT_EQ(label.layout().lines.size(), 1u) << "the other engine's layout leaves this one's alone";
    EXPECT_EQ(&textLayout(engine), &textLayout(engine));
    EXPECT_NE(&textLayout(engine), &textLayout(other));
}

// Monospace widths through the default TextLayout::extend(), counting what it is asked to measure.
struct CountingLayout final : TextLayout {
    // Leaves extend() as inherited, so that whatever the default measures on the way is counted
    // here.
    float measure(std::string_view text, float fontSize) const override {
        ++calls;
        measured += codePointCount(text);
        return static_cast<float>(codePointCount(text)) * fontSize * 0.5f;
    }
    float lineHeight(float fontSize) const override { return fontSize * 1.25f; }

    // The counters are mutable because measure() is const. They are never reset, so a test
    // compares against an earlier reading or uses a new object.
    mutable std::size_t calls = 0;
    mutable std::size_t measured = 0; // code points
};

// Words of five letters with a space at every sixth place: "abcde ghijk mnopq". The letter follows
// the index, so neighbouring words differ and a misplaced cut shows in the comparison.
std::string wordsOf(std::size_t characters) {
    std::string text;
    for (std::size_t i = 0; i < characters; ++i)
        text += i % 6 == 5 ? ' ' : static_cast<char>('a' + i % 26);
    return text;
}

std::vector<std::string> textsOf(const std::vector<TextLine>& lines) {
    std::vector<std::string> texts;
    for (const TextLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

TEST(TextLayoutTest, MeasuringGrowsWithTheTextNotWithItsSquare) {
    struct Case {
        const char* name;
        std::string (*text)(std::size_t);
        float maxWidth;
    } cases[] = {
        {"one unbroken word", [](std::size_t n) { return std::string(n, 'x'); }, 100},
        {"words", wordsOf, 100},
        {"words on one line", wordsOf, TextLayout::kNoWrap},
        {"words on lines of their own", wordsOf, 1},
        {"short paragraphs",
         [](std::size_t n) {
             std::string text = wordsOf(n);
             // Index 29 and every thirtieth after it hold a space in wordsOf(), so each feed
             // replaces a space. A paragraph is 29 characters and wraps at 100 units into lines of
             // 17 and 11.
             for (std::size_t i = 29; i < n; i += 30)
                 text[i] = '\n';
             return text;
         },
         100},
    };
    for (const Case& c : cases)
        for (const std::size_t characters : {1000u, 10000u, 100000u}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(characters) + " characters");
            const std::string text = c.text(characters);
            const CountingLayout counting;
            const std::vector<TextLine> lines = counting.breakLines(text, 10.0f, c.maxWidth);
            // The bound is linear, 400,008 for 100,000 characters. Measuring the one long line
            // afresh at each of its roughly 16,700 words would come to some 800 million.
            EXPECT_LE(counting.calls, 4 * characters + 8);
            EXPECT_LE(counting.measured, 4 * characters + 8);
            if (characters == 1000u) {
                // Has to come after the counts are checked, because the reference measures through
                // the same object and adds to them.
                const std::vector<TextLine> whole = wholeLineBreaks(counting, text, 10.0f, c.maxWidth);
                EXPECT_EQ(textsOf(lines), textsOf(whole));
            }
        }
}

TEST(TextLayoutTest, TheLinesAreThoseOfMeasuringEveryCandidateWhole) {
    // The default running width (a sum of characters) and the monospace one (a count) cut alike.
    const std::string texts[] = {
        "the quick brown fox jumps over the lazy dog",
        "  two  spaces \r\n and\n\na feed",
        "abcdefghijklmnopqrstuvwxyz0123456789 tail",
        "h\xC3\xA9llo w\xC3\xB6rld \xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6 \xF0\x9F\x98\x80\xF0\x9F\x98\x80",
        "\x80\x80stray \xC3 bytes\xBF\xBF\xBF and \xE2\x82 cuts",
    };
    const MonospaceTextLayout monospace;
    const CountingLayout counting;
    // The widths include one narrower than a single 5 unit character, one that holds exactly one,
    // and 12, which holds two with some left over.
    for (const std::string& text : texts)
        for (const float maxWidth : {1.0f, 5.0f, 12.0f, 25.0f, 50.0f, 100.0f, TextLayout::kNoWrap}) {
            SCOPED_TRACE(text + " at " + std::to_string(maxWidth));
            // The casts give both pointers one type, without which the braced list could not be
            // looped over.
            for (const TextLayout* layout :
                 {static_cast<const TextLayout*>(&monospace), static_cast<const TextLayout*>(&counting)}) {
                const std::vector<TextLine> lines = layout->breakLines(text, 10.0f, maxWidth);
                const std::vector<TextLine> whole = wholeLineBreaks(*layout, text, 10.0f, maxWidth);
                ASSERT_EQ(textsOf(lines), textsOf(whole));
                // Widths are compared exactly: they are whole multiples of 5, which floats add
                // without rounding, so a running sum must equal the width measured at once.
                for (std::size_t i = 0; i < lines.size(); ++i)
                    EXPECT_EQ(lines[i].width, whole[i].width) << lines[i].text;
            }
        }
}

// The ellipsis counts as one character and must fit within the width. "brown fox" has nine
// characters and room for it, while "jumps over" fills all ten places and gives up its last
// letter. It appears only when text was dropped: three lines under a bound of three stay as they
// are. A bound of 0 gives no lines.
TEST(TextLayoutTest, LinesPastTheBoundAreDroppedAndTheLastKeptEndsInAnEllipsis) {
    const MonospaceTextLayout layout; // 5 units a character at font size 10
    const std::string dots(TextLayout::kEllipsis);
    struct Case {
        std::string text;
        float maxWidth;
        std::size_t maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {"the quick brown fox jumps", 50, 2, {"the quick", "brown fox" + dots}},
        {"the quick brown fox jumps over the lazy dog",
         50,
         3,
         {"the quick", "brown fox", "jumps ove" + dots}},
        {"abcdefgh i jk", 50, 1, {"abcdefgh" + dots}}, // no space before the ellipsis
        {"abcdefghijklmnopqrstuvwxyz", 25, 3, {"abcde", "fghij", "klmn" + dots}},
        {"a\nb\nc", TextLayout::kNoWrap, 3, {"a", "b", "c"}},
        {"a\nb\nc\nd", TextLayout::kNoWrap, 3, {"a", "b", "c" + dots}},
        {"first\nsecond", TextLayout::kNoWrap, 1, {"first" + dots}},
        {"the quick", 50, 1, {"the quick"}},
        {"ab", 3, 1, {dots}}, // not even the ellipsis fits
        {"abc", 100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.maxLines));
        const std::vector<TextLine> lines = layout.breakLines(c.text, 10.0f, c.maxWidth, c.maxLines);
        EXPECT_EQ(textsOf(lines), c.lines);
        for (const TextLine& line : lines)
            EXPECT_FLOAT_EQ(line.width, 5.0f * static_cast<float>(codePointCount(line.text)));
    }
}

TEST(TextLayoutTest, BoundedLinesMeasureOnlyWhatTheyKeep) {
    // The third text puts a short word before the endless one, so that looking for the end of a
    // word that does not fit would also break the bound.
    for (const std::string& text :
         {std::string(1000000, 'x'), wordsOf(1000000), "ab " + std::string(1000000, 'x')}) {
        const CountingLayout counting;
        const std::vector<TextLine> lines = counting.breakLines(text, 10.0f, 100, 3);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_LE(counting.measured, 500u) << "a million characters, three lines of twenty kept";
    }
}

TEST_F(LabelTest, LaysOutAgainOnlyWhenWhatItShowsChanges) {
    CountingLayout counting;
    setTextLayout(engine, &counting);
    label.text = "abcde fghij"; // 55 units in a label 100 wide
    EXPECT_EQ(label.layout().lines.size(), 1u);
    // Taken after the first layout, so the second one must be answered from kept lines.
    const std::size_t once = counting.calls;
    EXPECT_EQ(label.layout().lines.size(), 1u);
    EXPECT_EQ(counting.calls, once) << "a frame showing the same text measures nothing";

    // The changes add up, so their order matters. Thirty characters of 5 units need 2 lines of
    // 100; at font size 20 they are 300 units and need 3; at a width of 50 they need 6; the bound
    // cuts that to 2; and without wrapping there is 1.
    struct Case {
        const char* name;
        void (*change)(TextLabel&, Engine&, CountingLayout&);
        std::size_t lines;
    } cases[] = {
        {"text", [](TextLabel& l, Engine&, CountingLayout&) { l.text = std::string(30, 'x'); }, 2},
        {"font size", [](TextLabel& l, Engine&, CountingLayout&) { l.fontSize = 20; }, 3},
        {"width",
         [](TextLabel& l, Engine&, CountingLayout&) {
             l.uiRect()->setSize({50, 100});
         },
         6},
        {"line bound", [](TextLabel& l, Engine&, CountingLayout&) { l.maxLines = 2; }, 2},
        {"wrap", [](TextLabel& l, Engine&, CountingLayout&) { l.wrap = false; }, 1},
        {"layout set again", [](TextLabel&, Engine& e, CountingLayout& c) { setTextLayout(e, &c); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = counting.calls;
        c.change(label, engine, counting);
        EXPECT_EQ(label.layout().lines.size(), c.lines);
        // Holds for the last case too, where the line count stays at 1 and the same layout is set
        // again: setting it is enough to discard the kept lines.
        EXPECT_GT(counting.calls, before);
        const std::size_t after = counting.calls;
        label.layout();
        EXPECT_EQ(counting.calls, after);
    }
    // The engine belongs to the fixture and outlives the counting layout, so the pointer is
    // withdrawn first. The label must then lay out with the default one.
    setTextLayout(engine, nullptr);
    EXPECT_EQ(label.layout().lines.size(), 1u);
}

} // namespace
} // namespace engine::ui::testing
