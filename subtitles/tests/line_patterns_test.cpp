/*
 * Compares the line matchers in patterns with RE2 expressions that serve as the reference. Each
 * reference function runs one expression and returns its groups as views into the input. A shared
 * helper gives the same text to a matcher and its reference and compares both whether they match
 * and where each group lies. A fixed list of borderline lines and 20,000 random strings feed that
 * helper, so no expected result is written by hand.
 */
#include "patterns.hpp"

#include <gtest/gtest.h>
#include <random>
#include <re2/re2.h>

namespace subtitles {
namespace {

// The references read bytes as Latin-1, so that `.` and the classes work byte by byte as the
// matchers do, whatever the input.
RE2::Options byteOptions() {
    RE2::Options options;
    // RE2 reads patterns and text as UTF-8 by default, where `.` takes a whole code point instead
    // of one byte.
    options.set_encoding(RE2::Options::EncodingLatin1);
    return options;
}

// Keeps the original pointer instead of copying, because spanOf() later computes the offset of the
// group from it.
std::string_view view(re2::StringPiece piece) {
    return {piece.data(), piece.size()};
}

std::optional<std::string_view> referenceSubViewer(std::string_view text) {
    // Static, so that the expression is compiled once and not for each random text. The outer
    // parentheses are needed because PartialMatch hands back groups, not the match as a whole.
    static const RE2 kPattern(R"((\d{2}:\d{2}:\d{2}\.\d{2},\d{2}:\d{2}:\d{2}\.\d{2}))", byteOptions());
    re2::StringPiece match;
    if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), kPattern, &match)) {
        return std::nullopt;
    }
    return view(match);
}

std::optional<std::array<std::string_view, 3>> referenceMicroDvd(std::string_view text) {
    // PartialMatch searches anywhere, so the ^ is what rejects " {1}{2}x". The bracket kinds need
    // not pair up, and `.` stops at a line feed: "{1}{2}a\nb" gives the text "a".
    static const RE2 kPattern(R"(^[{\[](-?\d+)[}\]][{\[](-?\d+)[}\]](.*))", byteOptions());
    re2::StringPiece start, end, rest;
    if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), kPattern, &start, &end, &rest)) {
        return std::nullopt;
    }
    return std::array{view(start), view(end), view(rest)};
}

std::optional<std::array<std::string_view, 4>> referenceVttLong(std::string_view text) {
    // The search takes the leftmost start that works. In "1:2:3:4.5" a start at 1 fails at the
    // third colon, so the groups are 2, 3, 4 and 5.
    static const RE2 kPattern(R"(([0-9]+):([0-9]+):([0-9]+)[,\.]([0-9]+))", byteOptions());
    re2::StringPiece h, m, s, f;
    if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), kPattern, &h, &m, &s, &f)) {
        return std::nullopt;
    }
    return std::array{view(h), view(m), view(s), view(f)};
}

std::optional<std::array<std::string_view, 4>> referenceVttShort(std::string_view text) {
    static const RE2 kPattern(R"(([0-9]+):([0-9]+)[,\.]([0-9]+))", byteOptions());
    re2::StringPiece m, s, f;
    if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), kPattern, &m, &s, &f)) {
        return std::nullopt;
    }
    // An empty first slot keeps minutes, seconds and fraction at the same indexes as in the long
    // form.
    return std::array{std::string_view{}, view(m), view(s), view(f)};
}

// Compares positions, not only contents: a group is right only where the reference puts it.
struct Span {
    // -1 stands for a group without a pointer, which no real position can equal.
    std::ptrdiff_t offset;
    std::size_t size;
    friend bool operator==(const Span&, const Span&) = default;
};
// The group must be a view into text, since subtracting pointers into different arrays is
// undefined. An empty group still has a position: the text of "[1][2]" is at offset 6 with size 0.
Span spanOf(std::string_view text, std::string_view group) {
    return group.data() ? Span{group.data() - text.data(), group.size()} : Span{-1, 0};
}

void expectSameMatches(std::string_view text) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    {
        const auto ours = patterns::findSubViewerTimestampPair(text);
        const auto reference = referenceSubViewer(text);
        // Must be an ASSERT: if only one side matched, the code below would dereference an empty
        // optional. It leaves this function only, so a caller that wants to stop has to check for
        // the failure itself.
        ASSERT_EQ(ours.has_value(), reference.has_value());
        if (ours) {
            EXPECT_EQ(spanOf(text, *ours), spanOf(text, *reference));
        }
    }
    {
        const auto ours = patterns::matchMicroDvdLine(text);
        const auto reference = referenceMicroDvd(text);
        ASSERT_EQ(ours.has_value(), reference.has_value());
        if (ours) {
            EXPECT_EQ(spanOf(text, ours->startFrame), spanOf(text, (*reference)[0]));
            EXPECT_EQ(spanOf(text, ours->endFrame), spanOf(text, (*reference)[1]));
            EXPECT_EQ(spanOf(text, ours->text), spanOf(text, (*reference)[2]));
        }
    }
    // Both forms run on the same text, independently of each other. In "00:00:01.000" the short
    // form also matches, from offset 3.
    for (const bool longForm : {true, false}) {
        const auto ours =
            longForm ? patterns::findVttLongTimestamp(text) : patterns::findVttShortTimestamp(text);
        const auto reference = longForm ? referenceVttLong(text) : referenceVttShort(text);
        ASSERT_EQ(ours.has_value(), reference.has_value()) << (longForm ? "long" : "short");
        if (ours) {
            if (longForm) {
                EXPECT_EQ(spanOf(text, ours->hours), spanOf(text, (*reference)[0]));
            } else {
                EXPECT_TRUE(ours->hours.empty());
            }
            EXPECT_EQ(spanOf(text, ours->minutes), spanOf(text, (*reference)[1]));
            EXPECT_EQ(spanOf(text, ours->seconds), spanOf(text, (*reference)[2]));
            EXPECT_EQ(spanOf(text, ours->fraction), spanOf(text, (*reference)[3]));
        }
    }
}

TEST(LinePatterns, MatchLikeTheRegularExpressions) {
    // Neighbouring digits do not spoil a match: "000:00:41.00,00:00:44.400" contains a pair of 23
    // characters at offset 1.
    const char* cases[] = {
        "",
        // SubViewer pairs: exact shape only, anywhere in the line.
        "00:00:41.00,00:00:44.40",
        "x00:00:41.00,00:00:44.40y",
        "000:00:41.00,00:00:44.400",
        "0:00:41.00,0:00:44.40",
        "00:00:41.00, 00:00:44.40",
        "00:00:41.0,00:00:44.40 00:00:41.00,00:00:44.40",
        "00:00:41.00,00:00:44.4",
        // MicroDVD lines: anchored, mixed brackets, signs, text up to a line feed.
        "{1}{2}text",
        "[1][2]",
        "{10]{20}x|y",
        "{-5}[-0]z",
        "{--5}{1}x",
        "{1}{2",
        " {1}{2}x",
        "{1}{2}a\nb",
        "{}{2}x",
        "{1}}{2}x",
        "{12345678901234567890}{1}",
        // WebVTT timestamps: leftmost, greedy, long before short.
        "00:00:01.000 --> 00:00:04.000",
        "00:01.500 --> 00:03.250",
        "1:2:3:4.5",
        "1:2:3.",
        "12:34,56",
        "a1:2.3b",
        "1:2:3,4:5.6",
        "99999999999:1:1.1",
        ":1:2.3",
        "1::2.3 4:5.6",
    };
    for (const char* text : cases) {
        expectSameMatches(text);
    }
}

TEST(LinePatterns, MatchLikeTheRegularExpressionsOnRandomText) {
    // Few symbols, so that near-misses of every pattern are frequent.
    constexpr std::string_view kAlphabet = "0123456789:.,{}[]-|x \n";
    // The fixed seed makes a failure repeatable, though only with the same standard library,
    // because the results of the distributions are left to the implementation.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> symbol(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 20'000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += kAlphabet[symbol(random)];
        }
        expectSameMatches(text);
        // A failed ASSERT has only ended the helper, so without this check the loop would go on
        // and could report thousands of further mismatches.
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace subtitles
