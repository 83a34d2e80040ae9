/*
 * Runs byte strings, well formed and broken, through decodeUtf8 and compares the code points with
 * a hand-written list. Since broken input comes out as replacement characters, their number in
 * each expected string fixes how many bytes one of them stands for.
 */
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::gles {
namespace {

std::u32string decodeAll(std::string_view text) {
    std::u32string out;
    // The loop has no step of its own: decodeUtf8 must move pos past what it read, or this would
    // never end.
    for (std::size_t pos = 0; pos < text.size();)
        out += decodeUtf8(text, pos);
    return out;
}

constexpr char32_t kR = kReplacementCharacter;

TEST(Utf8Decode, WellFormedAndIllFormedSequences) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::u32string expected;
    };
    // Some literals are split before "b" because a hex escape swallows every hex digit after it,
    // and b is one.
    const std::vector<Case> cases = {
        {"ascii", "Hi!", U"Hi!"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", U"\u00E9\u20AC\U0001D11E"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', kR, U'b'}},
        {"byte never in UTF-8",
         "a\xFF"
         "b",
         {U'a', kR, U'b'}},
        {"overlong two bytes: each byte is its own subpart", "\xC0\xAF", {kR, kR}},
        {"overlong three bytes", "\xE0\x80\xAF", {kR, kR, kR}},
        {"surrogate", "\xED\xA0\x80", {kR, kR, kR}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {kR, kR, kR, kR}},
        {"truncated at the end is one subpart", "a\xE2\x82", {U'a', kR}},
        {"truncated before ASCII keeps the ASCII",
         "\xE2\x82"
         "b",
         {kR, U'b'}},
        {"truncated before a new lead keeps the next code point", "\xF0\x9D\xC3\xA9", {kR, U'\u00E9'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeAll(c.bytes), c.expected);
    }
}

} // namespace
} // namespace platform::gles
