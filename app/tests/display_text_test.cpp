/*
 * Checks the two steps that make arbitrary bytes fit to show: displayText puts replacement
 * characters in place of broken UTF-8 and control characters, and fitText shortens a string to a
 * width with an ellipsis. Both tests are tables run row by row, with a trace that names the
 * failing row. Non-ASCII text is spelled out as bytes, so the expected values don't depend on the
 * encoding of the source.
 */
#include "library/display_text.hpp"

#include "engine/engine.hpp"
#include "engine/ui/text_layout.hpp"

#include <gtest/gtest.h>

#include <string>

namespace app::test {
namespace {

const std::string kR = "\xEF\xBF\xBD"; // U+FFFD
// One character but three bytes, so it counts as a single unit in the widths below.
const std::string kDots = "\xE2\x80\xA6";

// The number of replacements follows from how far a sequence stays valid. E2 82 is a good start
// cut short and gives one, while in E0 80 AF the second byte may not follow E0, so the three bytes
// give one each.
TEST(DisplayText, KeepsTextAndReplacesEachInvalidPartAndControlCharacter) {
    const struct {
        const char* what;
        // A std::string, because the row with a NUL needs an explicit length: a plain literal
        // would end at the NUL.
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"ascii with punctuation", "a, \"b\" 'c' -d.mp4", "a, \"b\" 'c' -d.mp4"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"stray bytes", "caf\xE9 \xFF\xFE", "caf" + kR + " " + kR + kR},
        {"cut sequence, then text",
         "\xE2\x82"
         "A",
         kR + "A"},
        {"cut sequence at the end", "a\xF0\x9F\x8E", "a" + kR},
        {"continuation without a lead", "\x80\xBF", kR + kR},
        {"overlong slash", "\xC0\xAF", kR + kR},
        {"overlong three bytes", "\xE0\x80\xAF", kR + kR + kR},
        {"surrogate", "\xED\xA0\x80", kR + kR + kR},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kR + kR + kR + kR},
        {"line feed, tab, return", "a\nb\tc\rd", "a" + kR + "b" + kR + "c" + kR + "d"},
        {"NUL, DEL and a C1 control", std::string("x\0y", 3) + "\x7F\xC2\x85", "x" + kR + "y" + kR + kR},
        {"U+00A0 is no control", "\xC2\xA0", "\xC2\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(displayText(c.bytes), c.shown);
    }
}

// The ellipsis takes its own width first, and an odd remainder favours the end: width 8 leaves 7
// characters, split 3 and 4. Where not even the ellipsis fits it is still returned, but empty text
// stays empty.
TEST(DisplayText, FitsTextByCuttingTheMiddleOrTheStart) {
    // Monospace at font size 2: one canvas unit per character.
    engine::Engine engine;
    const engine::ui::TextLayout& layout = engine::ui::textLayout(engine);
    // The widths in the table count characters, which holds only if this does, so the test stops
    // here otherwise.
    ASSERT_EQ(layout.measure("abcd", 2.0f), 4.0f);
    const struct {
        std::string text;
        float width;
        Elide where;
        std::string fitted;
    } cases[] = {
        {"abcdefghij", 10.0f, Elide::Middle, "abcdefghij"},
        {"abcdefghij", 7.0f, Elide::Middle, "abc" + kDots + "hij"},
        {"abcdefghij", 8.0f, Elide::Middle, "abc" + kDots + "ghij"},
        {"abcdefghij", 7.0f, Elide::Start, kDots + "efghij"},
        {"abcdefghij", 1.5f, Elide::Middle, kDots},
        {"abcdefghij", 0.0f, Elide::Start, kDots},
        // Characters, not bytes: a cut never splits one.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4.0f, Elide::Middle,
         "\xC3\xA9" + kDots + "\xC3\xA9\xC3\xA9"},
        {"", 0.0f, Elide::Middle, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        EXPECT_EQ(fitText(layout, c.text, 2.0f, c.width, c.where), c.fitted);
    }
}

} // namespace
} // namespace app::test
