/*
 * Checks the timecode search against an RE2 pattern that serves as the reference. Both wrappers
 * reduce a result to an optional view of the matched text, so one comparison covers whether there
 * is a match and which characters it holds. Hand-picked edge cases come first, then seeded random
 * strings. The split into digit runs doesn't pass through the wrappers and has its own test.
 */
#include "patterns.hpp"

#include <gtest/gtest.h>
#include <random>
#include <re2/re2.h>

namespace subtitles {
namespace {

std::optional<std::string_view> referenceTimecode(std::string_view text) {
    static const RE2 kPattern("([0-9]+:[0-9]+:[0-9]+([,\\.][0-9]+)?)");
    // Nothing is copied: the returned view points into the caller's buffer and is valid only as
    // long as that buffer.
    re2::StringPiece input(text.data(), text.size());
    re2::StringPiece match;
    if (!RE2::PartialMatch(input, kPattern, &match)) {
        return std::nullopt;
    }
    return std::string_view(match.data(), match.size());
}

std::optional<std::string_view> ourTimecode(std::string_view text) {
    const auto match = patterns::findTimecode(text);
    return match ? std::optional(match->text) : std::nullopt;
}

TEST(TimecodePattern, MatchesLikeTheRegularExpression) {
    const char* cases[] = {"",       "00:00:01,000", "x 00:00:01.5 y",   "1:2",          "1:2:",
                           "1:2:3",  "1:2:3,",       "1:2:3,4,5",        "12:34:56.789", "a1:b2:3:4:5",
                           "1::2:3", "1:2:3:4:5:6",  "--> 00:00:02,000", "9:9:9.",       "007:00:0,0"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ourTimecode(text), referenceTimecode(text));
    }
}

TEST(TimecodePattern, AgreesWithTheReferenceOnRandomText) {
    // The fixed seed gives the same strings on each run, so a failure can be repeated.
    std::mt19937 random(11);
    const char alphabet[] = "0123456789::,.- x";
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) {
            // The array's size counts the closing NUL; taking one off keeps it from being drawn.
            text += alphabet[random() % (sizeof alphabet - 1)];
        }
        SCOPED_TRACE(text);
        ASSERT_EQ(ourTimecode(text), referenceTimecode(text));
    }
}

TEST(TimecodePattern, SplitsTheDigitRuns) {
    const auto match = patterns::findTimecode("at 01:02:03,45 X1:1");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->hours, "01");
    EXPECT_EQ(match->minutes, "02");
    EXPECT_EQ(match->seconds, "03");
    EXPECT_EQ(match->fraction, "45");
}

} // namespace
} // namespace subtitles
