/*
 * Exercises Font and FontTextLayout against real font files: loading, glyph metrics and bitmaps,
 * kerning, line measuring and breaking, atlas growth and fallback faces. Tests ask the font for a
 * glyph, whose metrics are in em, and cut its bitmap from the atlas through its uv rectangle to
 * compare pixels. Widths from the layout are held against the pens of placeLine. GoogleTest builds
 * a new fixture for each test, so glyphs added to the atlas in one test do not reach the next. The
 * fallback fixture adds a second font with two faces and compares it with the single-face one.
 */
#include "platform/gles/font.hpp"

#include "engine/ui/text_layout.hpp"
#include "font_fixture.hpp"
#include "test_font.hpp"
#include "whole_line_breaks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::gles {
namespace {

using engine::ui::MonospaceTextLayout;
using engine::ui::TextLine;

// Counts the pixels with any coverage at all, so the faint edges of an antialiased glyph count as
// much as its solid middle.
int inkOf(const std::vector<std::uint8_t>& pixels) {
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p > 0; }));
}

using FontTest = FontFixture;

TEST(FontLoad, FailuresNameTheFile) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char directory[] = "/tmp/matinee-font-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::filesystem::path dir(directory);
    const std::string notAFont = (dir / "notes.ttf").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a Font opens it.
    std::ofstream(notAFont) << "These are not the glyphs you are looking for.\n";
    const std::string empty = (dir / "empty.otf").string();
    // Braces matter here: with parentheses the statement would declare a variable named `empty`
    // instead of creating the file.
    std::ofstream{empty};

    struct Case {
        std::string path;
        std::string why;
    };
    const std::vector<Case> cases = {
        {(dir / "missing.ttf").string(), "no such file"},
        {notAFont, "not a font file"},
        {empty, ""},
        {dir.string(), "directory"},
    };
    // Failures inside the loop are non-fatal, so the remaining cases still run and the directory
    // is removed afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Font font(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("cannot load font " + c.path + ": "), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(FontTest, MetricsAndBitmapsAgree) {
    EXPECT_GT(font->ascender(), 0.5f);
    EXPECT_LT(font->descender(), 0.0f);
    EXPECT_GT(font->lineHeight(), font->ascender());
    EXPECT_FLOAT_EQ(layout->lineHeight(20.0f), font->lineHeight() * 20.0f);

    // Glyph sizes and offsets are fractions of an em; multiplying by the pixels per em brings them
    // back to atlas pixels.
    const float px = static_cast<float>(font->pixelsPerEm());
    for (char32_t c : {U'A', U'g', U'\u00E9', U'\u00BF'}) {
        SCOPED_TRACE(static_cast<int>(c));
        const Glyph& g = font->glyph(c);
        EXPECT_GT(g.advance, 0.2f);
        EXPECT_LT(g.advance, 1.5f);
        const std::vector<std::uint8_t> bitmap = bitmapOf(*font, g);
        // Ties two independent descriptions together: the pixel count inside the uv rectangle must
        // equal the area given by the em size. A uv edge off by one pixel changes the count.
        EXPECT_EQ(static_cast<float>(bitmap.size()), g.size.x * px * g.size.y * px);
        EXPECT_GT(inkOf(bitmap), static_cast<int>(bitmap.size()) / 8);
    }
    // offset.y is the height of the bitmap's bottom edge over the baseline, y up, so offset.y +
    // size.y is its top edge. One pixel of slack allows for rasterising.
    EXPECT_NEAR(font->glyph(U'A').offset.y * px, 0.0f, 1.0f) << "A sits on the baseline";
    EXPECT_LT(font->glyph(U'g').offset.y, -0.1f) << "g hangs below it";
    EXPECT_GT(font->glyph(U'\u00E9').offset.y + font->glyph(U'\u00E9').size.y,
              font->glyph(U'e').offset.y + font->glyph(U'e').size.y)
        << "the accent rises above the e";

    const Glyph& space = font->glyph(U' ');
    EXPECT_GT(space.advance, 0.0f);
    // A space moves the pen but has no bitmap, so its size is exactly zero.
    EXPECT_EQ(space.size, engine::Vec2(0.0f));
    EXPECT_EQ(font->glyph(U'\t').advance, 0.0f) << "controls take no room";
}

TEST_F(FontTest, KerningPullsAVTogetherAndMeasureIncludesIt) {
    // Kerning is in em, like the advance, and is added to it; a negative value pulls the pair
    // together.
    const float kern = font->kerning(U'A', U'V');
    EXPECT_LT(kern, 0.0f);
    EXPECT_EQ(font->kerning(U'A', U'\U0010FFFD'), 0.0f) << "the missing-glyph box is not kerned";
    const float a = font->glyph(U'A').advance;
    const float v = font->glyph(U'V').advance;
    // At font size 1 the width is the em sum itself. The comparison tolerates a few units in the
    // last place, since the order of the additions may differ.
    EXPECT_FLOAT_EQ(layout->measure("AV", 1.0f), a + v + kern);
    EXPECT_LT(layout->measure("AV", 10.0f), layout->measure("A", 10.0f) + layout->measure("V", 10.0f));
}

TEST_F(FontTest, MeasureScalesWithTheFontSizeAndFollowsTheGlyphs) {
    EXPECT_EQ(layout->measure("", 30.0f), 0.0f);
    const std::string line = "Where are you going, Mr. Yaw?";
    // Doubling is exact in binary floating point, so every partial sum doubles too.
    EXPECT_EQ(layout->measure(line, 24.0f), 2.0f * layout->measure(line, 12.0f));
    // A factor of 1.5 can round differently in the partial sums, so unlike the doubling above this
    // needs a tolerance.
    EXPECT_NEAR(layout->measure(line, 15.0f), 1.5f * layout->measure(line, 10.0f), 1e-3f);
    EXPECT_GT(layout->measure("W", 10.0f), 2.0f * layout->measure("i", 10.0f));
    EXPECT_GT(layout->measure("mmmm", 10.0f), layout->measure("iiii", 10.0f));
}

TEST_F(FontTest, PlacedLineAdvancesByThePenRuleAndEndsAtTheMeasuredWidth) {
    for (const std::string text : {"AVATAR Wave", "T\u00E9l\u00E9vision",
                                   "a\xFF"
                                   "b",
                                   ""}) {
        SCOPED_TRACE(text);
        float width = -1.0f;
        // The width starts at -1, a value no line can measure, so a call that left it unwritten
        // would show.
        const std::vector<PlacedGlyph> placed = font->placeLine(text, 18.0f, &width);
        EXPECT_EQ(width, layout->measure(text, 18.0f));
        float pen = 0.0f;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Kerning belongs to the pair and shifts the second glyph before it is placed; the
            // first glyph has no left neighbour and gets none.
            const float kern = i == 0 ? 0.0f : font->kerning(placed[i - 1].codePoint, placed[i].codePoint);
            EXPECT_EQ(placed[i].penX, pen + kern * 18.0f);
            // Pointers are compared, not values: an unshaped line must refer to the very Glyph
            // object that glyph() returns.
            EXPECT_EQ(placed[i].glyph, &font->glyph(placed[i].codePoint));
            // The checks are exact, so the grouping matters: scaling advance and kerning
            // separately could differ from the measured width in the last bit.
            pen += (placed[i].glyph->advance + kern) * 18.0f;
        }
        EXPECT_EQ(pen, width);
    }
    const std::vector<PlacedGlyph> av = font->placeLine("AV", 10.0f);
    ASSERT_EQ(av.size(), 2u);
    EXPECT_LT(av[1].penX, font->glyph(U'A').advance * 10.0f) << "V tucks under A";
}

TEST_F(FontTest, InvalidUtf8MeasuresAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string same;
    };
    // One U+FFFD stands for each maximal subpart. C0 can't lead, so C0 AF gives two; E2 82 is a
    // valid start cut short and gives one; ED allows no continuation above 9F, so ED A0 80 gives
    // three.
    const std::vector<Case> cases = {
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xC0\xAF", fffd + fffd},
        {"x\xE2\x82", "x" + fffd},
        {"\xED\xA0\x80!", fffd + fffd + fffd + "!"},
    };
    // If the replacement character had no width, the comparisons below could pass while dropping
    // bad bytes.
    EXPECT_GT(layout->measure(fffd, 10.0f), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.same);
        EXPECT_EQ(layout->measure(c.bytes, 10.0f), layout->measure(c.same, 10.0f));
    }
}

TEST_F(FontTest, LongSubtitleLinesBreakBetweenWordsByTheirRealWidths) {
    // Narrow and wide words: a layout counting code points breaks this elsewhere.
    const std::string text = "illicit little lilies WOMAN WOMBAT MAW will fill in WWWW";
    const float fontSize = 20.0f;
    // Nine em, 180 units at this size.
    const float maxWidth = 9.0f * fontSize;
    const std::vector<TextLine> lines = layout->breakLines(text, fontSize, maxWidth);
    ASSERT_GE(lines.size(), 2u);

    std::vector<std::string> words;
    std::string rejoined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(lines[i].width, layout->measure(lines[i].text, fontSize));
        EXPECT_LE(lines[i].width, maxWidth);
        EXPECT_NE(lines[i].text.front(), ' ');
        EXPECT_NE(lines[i].text.back(), ' ');
        // Checks that breaking is greedy: the next line's first word, added after a space, must
        // overflow this line. On a line of one word find returns npos and substr takes the whole
        // line.
        if (i + 1 < lines.size()) {
            const std::string next = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
            EXPECT_GT(layout->measure(lines[i].text + " " + next, fontSize), maxWidth)
                << "the next word would have fitted";
        }
        rejoined += (i ? " " : "") + lines[i].text;
    }
    // The source has single spaces between words, so joining the lines with one space must give it
    // back; a lost or repeated word would show here.
    EXPECT_EQ(rejoined, text);

    const MonospaceTextLayout monospace;
    std::vector<std::string> monospaceLines;
    for (const TextLine& line : monospace.breakLines(text, fontSize, maxWidth))
        monospaceLines.push_back(line.text);
    std::vector<std::string> realLines;
    for (const TextLine& line : lines)
        realLines.push_back(line.text);
    // Guards the choice of text: if both layouts broke it alike, the test would not tell real
    // widths from counted ones.
    EXPECT_NE(realLines, monospaceLines);
}

TEST_F(FontTest, ALineSetACharacterAtATimeIsAsWideAsMeasuredWhole) {
    // Kerning pairs, non-ASCII, controls and ill-formed bytes (a stray continuation, a cut sequence).
    const std::string texts[] = {
        "AVATAR WAVY To Tea LT Yo",
        "h\xC3\xA9llo w\xC3\xB6rld \xE2\x80\xA6 \xF0\x9F\x98\x80!",
        "tab\tand\x7F del",
        "\x80\x80x\xE2\x82y\xC0\xAFz\xED\xA0\x80!",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        for (const float fontSize : {1.0f, 13.7f, 60.0f}) {
            // The pen carries the line from one extend call to the next, so a pair split between
            // calls, such as A and V, must still be kerned. A new pen starts each size.
            engine::ui::LinePen pen;
            for (std::size_t pos = 0; pos < text.size();) {
                std::size_t next = pos + 1;
                // Takes the continuation bytes along with their lead so that no sequence is split
                // between calls. Stray ones group too: the opening 80 80 goes in as one piece and
                // reads as two U+FFFD.
                while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                    ++next;
                layout->extend(pen, std::string_view(text).substr(pos, next - pos), fontSize);
                pos = next;
            }
            EXPECT_EQ(pen.width, layout->measure(text, fontSize)) << "to the last bit, at " << fontSize;
        }
    }
}

TEST_F(FontTest, ALongCueIsCutWhereMeasuringEveryCandidateWholeCutsIt) {
    std::string text;
    // The hyphenated run has no trailing space and joins what follows, giving a long stretch
    // without a space: i = 3 and 4 yield "...LT-Typeillicit Wo ". At i = 10 both conditions hold
    // and the first wins.
    for (int i = 0; text.size() < 3000; ++i)
        text += i % 7 == 3 ? "WAVY-AVATAR-Tokyo-LT-Type" : i % 5 == 0 ? "\xC3\xA9t\xC3\xA9 " : "illicit Wo ";
    const float fontSize = 20.0f;
    // The limits are 15, 180 and 600. The first is less than one em at this size, so whole words
    // overrun it.
    for (const float maxWidth : {15.0f, 9.0f * fontSize, 30.0f * fontSize}) {
        SCOPED_TRACE(maxWidth);
        std::vector<std::string> got, expected;
        for (const TextLine& line : layout->breakLines(text, fontSize, maxWidth))
            got.push_back(line.text);
        // The reference measures whole candidate lines; the layout's own breaking must cut at the
        // same places, whatever shortcuts it takes.
        for (const TextLine& line : engine::ui::testing::wholeLineBreaks(*layout, text, fontSize, maxWidth))
            expected.push_back(line.text);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(FontTest, MissingCodePointsGiveTheMissingGlyphBox) {
    // U+10FFFD is private use, U+1F9FF an emoji DejaVu lacks; 0x110000 is no code point at all.
    const Glyph& box = font->glyph(U'\U0010FFFD');
    EXPECT_GT(box.advance, 0.0f);
    EXPECT_GT(inkOf(bitmapOf(*font, box)), 0);
    // The last value needs a cast because a character literal past U+10FFFF does not compile.
    for (char32_t c : {U'\U0001F9FF', U'\U0001F92F', static_cast<char32_t>(0x110000)}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        const Glyph& g = font->glyph(c);
        // Equal uv corners mean the glyphs share the box's atlas rectangle, not merely a similar
        // picture.
        EXPECT_EQ(g.uvTopLeft, box.uvTopLeft);
        EXPECT_EQ(g.uvBottomRight, box.uvBottomRight);
        EXPECT_EQ(g.advance, box.advance);
    }
    // A non-BMP glyph the face has is its own.
    EXPECT_NE(font->glyph(U'\U0001F600').uvTopLeft, box.uvTopLeft);
    // These four bytes are U+1F9FF, so a missing character still takes room in a measured line.
    EXPECT_GT(layout->measure("\xF0\x9F\xA7\xBF", 10.0f), 0.0f);
}

TEST_F(FontTest, AtlasGrowsForThousandsOfGlyphsAndEarlierGlyphsStayInPlace) {
    // Held by reference to follow the atlas as it grows, while the area and revision below are
    // copied as the values to compare with.
    const GlyphAtlas& atlas = font->atlas();
    const int area = atlas.width * atlas.height;
    const std::uint64_t revision = atlas.revision;
    // The glyph is also a reference, kept across thousands of insertions: it must stay valid and
    // its uv must be updated in place.
    const Glyph& a = font->glyph(U'A');
    const std::vector<std::uint8_t> aBitmap = bitmapOf(*font, a);
    ASSERT_GT(inkOf(aBitmap), 0);

    // Latin extensions, Greek, Cyrillic, Armenian, Hebrew, Arabic, symbols, arrows, maths, box
    // drawing; then CJK, which DejaVu lacks.
    for (char32_t c = 0x100; c < 0x2800; ++c)
        font->glyph(c);
    for (char32_t c = 0x4E00; c < 0x5000; ++c)
        font->glyph(c);

    EXPECT_GT(atlas.width * atlas.height, area);
    EXPECT_GT(atlas.revision, revision);
    EXPECT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height);
    // uv are fractions of the atlas size, so growth has to rescale them: a left edge at pixel 100
    // is about 0.195 of a 512 px width but 0.098 of 1024.
    EXPECT_EQ(bitmapOf(*font, a), aBitmap) << "A's uv follow the grown atlas to its bitmap";
    for (char32_t c : {U'\u0416', U'\u03A9', U'\u2192', U'\u0101'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_GT(inkOf(bitmapOf(*font, font->glyph(c))), 0);
    }
}

TEST_F(FontTest, PastTheLargestAtlasNewGlyphsKeepTheirAdvanceAndDrawTheBox) {
    // At this size the pre-rasterised Latin-1 alone outgrows the largest atlas.
    Font huge(path, 640);
    // Both sides must have reached the cap; otherwise the missing bitmaps counted below would not
    // come from a full atlas.
    const GlyphAtlas& atlas = huge.atlas();
    EXPECT_EQ(atlas.width, Font::kMaxAtlasSize);
    EXPECT_EQ(atlas.height, Font::kMaxAtlasSize);
    const Glyph& box = huge.glyph(U'\U0010FFFD');
    int boxed = 0;
    for (char32_t c = 0xC0; c <= 0xFF; ++c) {
        const Glyph& g = huge.glyph(c);
        // Advances are in em, so fonts rasterised at different sizes can be compared, with a small
        // tolerance. Text must keep its width even where the glyph itself could not be packed.
        EXPECT_NEAR(g.advance, font->glyph(c).advance, 0.01f);
        boxed += g.uvTopLeft == box.uvTopLeft && c != 0xD7;
    }
    // How many glyphs fall back to the box depends on the packing, so one is enough.
    EXPECT_GT(boxed, 0);
    EXPECT_GT(inkOf(bitmapOf(huge, huge.glyph(U'A'))), 0) << "glyphs packed before the cap are kept";
}

// A primary face and a fallback that has what it lacks: kana and CJK from Droid Sans Fallback, the rest
// of a Japanese or Greek file name from DejaVu Sans.
class FontFallbackTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone; without this check the
        // code below would go on with an empty path.
        if (IsSkipped())
            return;
        const std::optional<std::string> found = renderer_test::testFallbackFontPath();
        if (!found)
            GTEST_SKIP()
                << "no Droid Sans Fallback file (fonts-droid-fallback is installed by scripts/setup)";
        fallbackPath = *found;
        // Order is priority: the first face is the primary, index 0, and the second is asked for
        // what it lacks.
        both =
            std::make_unique<Font>(std::vector<FontFace>{FontFace::file(path), FontFace::file(fallbackPath)});
    }

    std::string fallbackPath;
    std::unique_ptr<Font> both;
};

TEST_F(FontFallbackTest, AGlyphThePrimaryFaceLacksComesFromTheFallback) {
    ASSERT_EQ(both->faceCount(), 2u);
    const Glyph& box = font->glyph(U'\U0010FFFD');
    // Kana, a CJK ideograph and a full-width form: boxes in DejaVu Sans alone, the fallback's glyphs here.
    for (char32_t c : {U'\u3042', U'\u30A2', U'\u4E2D', U'\uFF21'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        const Glyph& alone = font->glyph(c);
        EXPECT_EQ(alone.uvTopLeft, box.uvTopLeft) << "DejaVu Sans lacks it";
        // faceOf gives the index in the list of faces, so 1 is the fallback.
        EXPECT_EQ(both->faceOf(c), 1u);
        const Glyph& g = both->glyph(c);
        const std::vector<std::uint8_t> ink = bitmapOf(*both, g);
        EXPECT_GT(inkOf(ink), 20);
        // The box is taken from the same font, since ink alone would not rule it out: the box has
        // ink too.
        EXPECT_NE(ink, bitmapOf(*both, both->glyph(U'\U0010FFFD'))) << "not the box";
        EXPECT_NEAR(g.advance, 1.0f, 0.05f) << "a full-width glyph is an em wide";
    }
    // What the primary face has stays its own, Greek and Latin alike, with its kerning.
    for (char32_t c : {U'A', U'\u03B1', U'\u03A9', U'\u00E9'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(both->faceOf(c), 0u);
        EXPECT_EQ(both->glyph(c).advance, font->glyph(c).advance);
        // Pixels are compared rather than uv, as the two fonts have separate atlases and may place
        // the same glyph differently.
        EXPECT_EQ(bitmapOf(*both, both->glyph(c)), bitmapOf(*font, font->glyph(c)));
    }
    EXPECT_EQ(both->kerning(U'A', U'V'), font->kerning(U'A', U'V'));
    // What no face has is the primary face's box; the lines keep the primary face's metrics.
    EXPECT_EQ(both->faceOf(U'\U0010FFFD'), 0u);
    EXPECT_EQ(bitmapOf(*both, both->glyph(U'\U0010FFFD')), bitmapOf(*font, box));
    EXPECT_EQ(both->lineHeight(), font->lineHeight());
    EXPECT_EQ(both->ascender(), font->ascender());
    // No kerning between glyphs of two faces; the pen rule holds across them.
    EXPECT_EQ(both->kerning(U'A', U'\u3042'), 0.0f);
    // Ten bytes but seven code points: the kana takes three bytes and the alpha two.
    const std::string name = "A\xE3\x81\x82\xCE\xB1.mp4"; // "Aあα.mp4"
    float width = 0.0f;
    const std::vector<PlacedGlyph> placed = both->placeLine(name, 10.0f, &width);
    ASSERT_EQ(placed.size(), 7u);
    EXPECT_FLOAT_EQ(placed[1].penX, both->glyph(U'A').advance * 10.0f);
    EXPECT_FLOAT_EQ(width, both->measure(name, 10.0f));
}

TEST_F(FontFallbackTest, AFallbackReadFromBytesDrawsAsTheSameFileDoes) {
    std::ifstream in(fallbackPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // The bytes are moved into the face, so `bytes` must not be read after this; the name given
    // with them stands in for a path.
    Font fromBytes(
        std::vector<FontFace>{FontFace::file(path), FontFace::memory("bundled fallback", std::move(bytes))});
    EXPECT_EQ(fromBytes.faceOf(U'\u3042'), 1u);
    EXPECT_EQ(bitmapOf(fromBytes, fromBytes.glyph(U'\u3042')), bitmapOf(*both, both->glyph(U'\u3042')));
}

TEST_F(FontFallbackTest, AFallbackThatCannotLoadIsNamed) {
    const struct {
        FontFace face;
        std::string named;
    } cases[] = {{FontFace::file("/nonexistent/fallback.ttf"), "/nonexistent/fallback.ttf"},
                 {FontFace::memory("bundled fallback", {'n', 'o', 'p', 'e'}), "bundled fallback"},
                 {FontFace::memory("empty fallback", {}), "empty fallback"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            // The primary face is a good file, so the error has to come from the second one and
            // must carry that face's path or given name.
            Font broken(std::vector<FontFace>{FontFace::file(path), c.face});
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // A font needs at least one face: an empty list throws the same exception type as a failed
    // load.
    EXPECT_THROW(Font(std::vector<FontFace>{}), std::runtime_error);
}

} // namespace
} // namespace platform::gles
