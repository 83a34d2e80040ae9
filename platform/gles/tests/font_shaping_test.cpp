// Lines in right-to-left and joining scripts: joined forms, visual order, widths and bytes, set with
// DejaVu Sans (which has Arabic and Hebrew).

#include "platform/gles/font.hpp"

#include "font_fixture.hpp"
#include "test_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::gles {
namespace {

// The bytes of each glyph, left to right as drawn.
std::vector<std::size_t> bytesLeftToRight(const std::vector<PlacedGlyph>& placed) {
    std::vector<PlacedGlyph> sorted = placed;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.penX < b.penX; });
    std::vector<std::size_t> bytes;
    for (const PlacedGlyph& glyph : sorted)
        bytes.push_back(glyph.byte);
    return bytes;
}

// Arabic "بيت" (house): beh, yeh, teh, which join into initial, medial and final forms.
const std::string kBayt = "\xD8\xA8\xD9\x8A\xD8\xAA";
// Hebrew "שלום": shin, lamed, vav, final mem.
const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
// Arabic "سلام" (peace): its lam and alef make one ligature glyph.
const std::string kSalam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";

class FontShapingTest : public FontFixture {
protected:
    void SetUp() override {
        if (!Font::shapesText())
            GTEST_SKIP() << "this build sets every line unshaped";
        FontFixture::SetUp();
    }
};

TEST_F(FontShapingTest, ArabicLettersJoinWhereTheIsolatedFormsWouldNot) {
    const std::vector<PlacedGlyph> placed = font->placeLine(kBayt, 40.0f);
    ASSERT_EQ(placed.size(), 3u);
    for (const PlacedGlyph& glyph : placed) {
        SCOPED_TRACE(glyph.byte);
        const Glyph& isolated = font->glyph(glyph.codePoint);
        EXPECT_NE(bitmapOf(*font, *glyph.glyph), bitmapOf(*font, isolated)) << "drawn in its joined form";
        EXPECT_GT(glyph.glyph->size.x, 0.0f);
    }
    // A letter alone has nothing to join: its shaped glyph is the isolated form, ink for ink.
    const std::vector<PlacedGlyph> alone = font->placeLine("\xD8\xA8", 40.0f);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(bitmapOf(*font, *alone[0].glyph), bitmapOf(*font, font->glyph(U'\u0628')));
    // Lam and alef are one glyph, of the lam's byte.
    const std::vector<PlacedGlyph> salam = font->placeLine(kSalam, 40.0f);
    ASSERT_EQ(salam.size(), 3u);
    EXPECT_EQ(bytesLeftToRight(salam), (std::vector<std::size_t>{6, 2, 0}));
}

TEST_F(FontShapingTest, RightToLeftWordsRunFromTheRight) {
    // The first letter's glyph is the rightmost, the last the leftmost, and they do not overlap.
    for (const std::string& word : {kShalom, kBayt}) {
        SCOPED_TRACE(word);
        const std::vector<PlacedGlyph> placed = font->placeLine(word, 30.0f);
        std::vector<std::size_t> expected;
        for (std::size_t byte = word.size(); byte > 0; byte -= 2)
            expected.push_back(byte - 2);
        EXPECT_EQ(bytesLeftToRight(placed), expected);
    }
    // Hebrew has no joining: the letters keep their own glyphs, only the order changes.
    for (const PlacedGlyph& glyph : font->placeLine(kShalom, 30.0f))
        EXPECT_EQ(bitmapOf(*font, *glyph.glyph), bitmapOf(*font, font->glyph(glyph.codePoint)));
}

TEST_F(FontShapingTest, MixedLinesKeepEachScriptInItsOwnDirection) {
    struct Case {
        std::string text;
        std::vector<std::size_t> bytes;
    };
    const std::vector<Case> cases = {
        // A left-to-right paragraph (its first strong letter is Latin) with an Arabic word inside.
        {"ab " + kBayt + " cd", {0, 1, 2, 7, 5, 3, 9, 10, 11}},
        // A right-to-left one: the Arabic on the right, the English left of it and still in order,
        // the space between them at the paragraph's level.
        {kBayt + " ab", {7, 8, 6, 4, 2, 0}},
        // Digits run left to right inside Arabic.
        {kBayt + " 12", {7, 8, 6, 4, 2, 0}},
        // Hebrew with Latin punctuation at its end: the stop goes to the left, where the line ends.
        {kShalom + ".", {8, 6, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bytesLeftToRight(font->placeLine(c.text, 20.0f)), c.bytes);
    }
}

TEST_F(FontShapingTest, AShapedLineIsAsWideAsItIsMeasured) {
    const std::vector<std::string> lines = {
        kBayt,
        kShalom,
        "ab " + kBayt + " cd",
        // Persian with a zero-width non-joiner, which keeps the first letter apart but takes no room.
        "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85",
        // Hebrew with points: marks that sit on their letters and move no pen.
        "\xD7\xA9\xD6\xB8\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D",
        // An ill-formed byte and a tab inside Arabic.
        kBayt + "\xFF\t" + kSalam,
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        for (const float fontSize : {1.0f, 13.7f, 60.0f}) {
            float width = -1.0f;
            const std::vector<PlacedGlyph> placed = font->placeLine(line, fontSize, &width);
            EXPECT_EQ(width, layout->measure(line, fontSize)) << "to the last bit, at " << fontSize;
            EXPECT_GT(width, 0.0f);
            for (const PlacedGlyph& glyph : placed) {
                EXPECT_GE(glyph.penX, -0.5f * fontSize);
                EXPECT_LE(glyph.penX, width);
            }
        }
    }
}

TEST_F(FontShapingTest, MarksSitOverOrUnderTheMiddleOfTheirLetter) {
    // Where the font's mark positioning puts them: left at the pen, these marks would sit over the
    // letter's left end instead.
    struct Case {
        std::string text;
        char32_t mark;
        bool above;
    };
    const std::vector<Case> cases = {
        {"\xD8\xA8\xD9\x8E", U'\u064E', true},  // Arabic beh with fatha
        {"\xD8\xA8\xD9\x90", U'\u0650', false}, // beh with kasra
        {"\xD9\xBE\xD9\x90", U'\u0650', false}, // Persian peh with kasra
        {"\xD7\xA9\xD6\xB8", U'\u05B8', false}, // Hebrew shin with qamats
        {"\xD7\x91\xD6\xB7", U'\u05B7', false}, // bet with patah
    };
    struct Ink {
        float left, right, bottom, top;
    };
    // A glyph's metrics are em, its pen canvas units.
    constexpr float kSize = 40.0f;
    const auto inkOf = [&](const PlacedGlyph& placed) {
        const float left = placed.penX + placed.glyph->offset.x * kSize;
        const float bottom = placed.penY + placed.glyph->offset.y * kSize;
        return Ink{left, left + placed.glyph->size.x * kSize, bottom, bottom + placed.glyph->size.y * kSize};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<PlacedGlyph> placed = font->placeLine(c.text, kSize);
        ASSERT_EQ(placed.size(), 2u);
        const std::vector<std::uint8_t> markBitmap = bitmapOf(*font, font->glyph(c.mark));
        const bool firstIsMark = bitmapOf(*font, *placed[0].glyph) == markBitmap;
        ASSERT_NE(firstIsMark, bitmapOf(*font, *placed[1].glyph) == markBitmap) << "one glyph is the mark";
        const Ink mark = inkOf(placed[firstIsMark ? 0 : 1]);
        const Ink letter = inkOf(placed[firstIsMark ? 1 : 0]);
        const float centre = (mark.left + mark.right) / 2.0f;
        const float quarter = (letter.right - letter.left) / 4.0f;
        EXPECT_GT(centre, letter.left + quarter);
        EXPECT_LT(centre, letter.right - quarter);
        const float middle = (letter.bottom + letter.top) / 2.0f;
        if (c.above)
            EXPECT_GT(mark.bottom, middle);
        else
            EXPECT_LT(mark.top, middle);
    }
}

TEST_F(FontShapingTest, EveryGlyphNamesTheByteOfItsCodePoint) {
    // Unshaped lines too: a glyph per code point, at that code point's first byte.
    struct Case {
        std::string text;
        std::set<std::size_t> bytes;
    };
    const std::vector<Case> cases = {
        {"T\xC3\xA9l\xE2\x80\xA6!", {0, 1, 3, 4, 7}},
        {"a\xFF"
         "b",
         {0, 1, 2}},
        {kShalom, {0, 2, 4, 6}},
        {"x " + kBayt, {0, 1, 2, 4, 6}},
        {kSalam, {0, 2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::set<std::size_t> bytes;
        for (const PlacedGlyph& glyph : font->placeLine(c.text, 10.0f))
            bytes.insert(glyph.byte);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST_F(FontShapingTest, TextWithoutRightToLeftOrJoiningLettersKeepsTheUnshapedGlyphs) {
    // The nominal glyph of each code point, at the pen rule's places: kerning, Greek, Cyrillic, CJK
    // and an emoji all stay as they were, and a Hebrew letter anywhere moves the line to shaping.
    for (const std::string text :
         {"AVATAR Wave", "\xCE\xB1\xCE\xB2 \xD0\xB6\xD0\xB8", "\xE4\xB8\xAD\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(text);
        for (const PlacedGlyph& glyph : font->placeLine(text, 18.0f)) {
            EXPECT_EQ(glyph.glyph, &font->glyph(glyph.codePoint));
            EXPECT_EQ(glyph.penY, 0.0f);
        }
    }
    const std::vector<PlacedGlyph> mixed = font->placeLine("AV \xD7\xA9", 18.0f);
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_NE(mixed[0].glyph, &font->glyph(U'A')) << "a face's glyph by index, not the code point's";
    EXPECT_EQ(bitmapOf(*font, *mixed[0].glyph), bitmapOf(*font, font->glyph(U'A')));
}

TEST(FontShapingFallback, AShapedLineTakesWhatThePrimaryFaceLacksFromTheFallback) {
    if (!Font::shapesText())
        GTEST_SKIP() << "this build sets every line unshaped";
    const std::optional<std::string> primary = renderer_test::testFontPath();
    const std::optional<std::string> fallback = renderer_test::testFallbackFontPath();
    if (!primary || !fallback)
        GTEST_SKIP() << "no DejaVu Sans or Droid Sans Fallback file (scripts/setup installs both)";
    Font both(std::vector<FontFace>{FontFace::file(*primary), FontFace::file(*fallback)});
    // "بيت あ": the kana is the fallback's, the Arabic still joined from the primary face.
    const std::string line = kBayt + " \xE3\x81\x82";
    float width = 0.0f;
    const std::vector<PlacedGlyph> placed = both.placeLine(line, 20.0f, &width);
    EXPECT_EQ(width, both.measure(line, 20.0f));
    const auto kana =
        std::find_if(placed.begin(), placed.end(), [](const PlacedGlyph& g) { return g.byte == 7; });
    ASSERT_NE(kana, placed.end());
    EXPECT_EQ(bitmapOf(both, *kana->glyph), bitmapOf(both, both.glyph(U'\u3042')));
    EXPECT_NEAR(kana->glyph->advance, 1.0f, 0.05f);
    const auto beh =
        std::find_if(placed.begin(), placed.end(), [](const PlacedGlyph& g) { return g.byte == 0; });
    ASSERT_NE(beh, placed.end());
    EXPECT_NE(bitmapOf(both, *beh->glyph), bitmapOf(both, both.glyph(U'\u0628')));
    // The paragraph is right to left: the kana, last in the text, is leftmost.
    EXPECT_EQ(bytesLeftToRight(placed).front(), 7u);
}

} // namespace
} // namespace platform::gles
