/*
 * Runs the SubRip parser on text held in memory and compares the complete cues: start and end in
 * milliseconds, then the text lines. Tables of small inputs fix how blocks are split, which line
 * counts as the timecode line, how one timecode is read, and which exception and message a failure
 * gives. Further tests cover streams that can't be rewound, repeated use of one stream, and very
 * large or malformed input. A time of -1 stands for "no time" throughout.
 */
#include "subtitles/errors.hpp"
#include "subtitles/srt_parser.hpp"

#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace subtitles {
namespace {

using Cues = std::vector<SubtitleItem>;

Cues parseSrt(std::string text) {
    MemoryStream stream(std::move(text));
    return SrtParser().parseStream(stream, Encoding::Utf8);
}

// Expects text with bare LF endings. A CRLF already there would become CR CR LF, and since a lone
// CR also ends a line, that would add a blank line and split a block.
std::string withCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The third cue differs on purpose-relevant points: a dot before the fraction, two text lines, and
// blanks around the second one, which the parser strips.
constexpr const char* kThreeCues = R"(1
00:00:01,000 --> 00:00:04,000
The lights go down.

2
00:00:04,500 --> 00:00:07,250
<i>Somewhere, a projector hums.</i>

3
00:01:02.500 --> 00:01:05,000
Two lines,
  one cue.  
)";

TEST(SrtParser, ReadsNumberedCuesWithEitherLineEnding) {
    // The last start is 1 minute + 2.5 s, which makes 62'500 ms.
    const Cues expected{{1'000, 4'000, {"The lights go down."}},
                        {4'500, 7'250, {"<i>Somewhere, a projector hums.</i>"}},
                        {62'500, 65'000, {"Two lines,", "one cue."}}};
    EXPECT_EQ(parseSrt(kThreeCues), expected);
    EXPECT_EQ(parseSrt(withCrLf(kThreeCues)), expected);
}

struct SrtCase {
    const char* name;
    const char* text;
    Cues cues;
};

// Blank lines separate blocks, and within a block the first line with exactly one arrow is taken
// for the timecode line, even if no time can be read from it. What follows is text, including a
// second cue's number and timecodes. A line whose times are both zero is passed over in the hope
// of a later one. Blocks left without text or without a timecode line are dropped quietly as long
// as some other block gives a cue.
TEST(SrtParser, IsLenientByRule) {
    const SrtCase cases[] = {
        {"no number line", "00:00:01,000 --> 00:00:02,000\nHello\n", {{1'000, 2'000, {"Hello"}}}},
        {"blank lines of spaces and tabs separate blocks",
         "00:00:01,000 --> 00:00:02,000\nA\n \t \n00:00:03,000 --> 00:00:04,000\nB",
         {{1'000, 2'000, {"A"}}, {3'000, 4'000, {"B"}}}},
        {"arrow ->", "00:00:01,000->00:00:02,000\nA", {{1'000, 2'000, {"A"}}}},
        {"arrow - >", "00:00:01,000 - > 00:00:02,000\nA", {{1'000, 2'000, {"A"}}}},
        {"coordinates after the end time",
         "00:00:01,000 --> 00:00:02,000 X1:100 X2:600 Y1:50 Y2:80\nA",
         {{1'000, 2'000, {"A"}}}},
        {"two cues without a blank line are one block",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB",
         {{1'000, 2'000, {"A", "2", "00:00:03,000 --> 00:00:04,000", "B"}}}},
        {"a cue from zero to two seconds stays", "00:00:00,000 --> 00:00:02,000\nA", {{0, 2'000, {"A"}}}},
        {"a zero cue waits for a later timecode line",
         "00:00:00,000 --> 00:00:00,000\n00:00:05,000 --> 00:00:06,000\nA",
         {{5'000, 6'000, {"A"}}}},
        {"times without colons read as no time", "1 --> 2\nA", {{-1, -1, {"A"}}}},
        {"a title with one arrow takes the timecode's place",
         "Part 1 -> Part 2\n00:00:01,000 --> 00:00:02,000\nA",
         {{-1, -1, {"00:00:01,000 --> 00:00:02,000", "A"}}}},
        {"a line with two arrows is not a timecode line",
         "00:00:01,000 --> 00:00:02,000 --> 00:00:03,000\n00:00:04,000 --> 00:00:05,000\nA",
         {{4'000, 5'000, {"A"}}}},
        {"a block without text is dropped",
         "00:00:01,000 --> 00:00:02,000\n\n00:00:03,000 --> 00:00:04,000\nB",
         {{3'000, 4'000, {"B"}}}},
        {"a zero-length zero cue is dropped",
         "00:00:00,000 --> 00:00:00,000\nA\n\n00:00:01,000 --> 00:00:02,000\nB",
         {{1'000, 2'000, {"B"}}}},
        {"white space around lines goes, inner spaces stay",
         "\xC2\xA0 00:00:01,000 --> 00:00:02,000\t\n  a  b \xE2\x80\xA8\n",
         {{1'000, 2'000, {"a  b"}}}},
        {"blank lines at the start and the end",
         "\n\n\n00:00:01,000 --> 00:00:02,000\nA\n\n\n\n",
         {{1'000, 2'000, {"A"}}}},
        {"lone CRs end lines", "00:00:01,000 --> 00:00:02,000\rA\r\rB", {{1'000, 2'000, {"A"}}}},
        {"a UTF-8 mark is not part of the first line",
         "\xEF\xBB\xBF"
         "1\n00:00:01,000 --> 00:00:02,000\nA",
         {{1'000, 2'000, {"A"}}}},
    };
    for (const SrtCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseSrt(c.text), c.cues);
    }
}

// The fraction is read as decimal places of a second, not as a count of milliseconds: "5" is 500
// ms and "0005" rounds down to 0. Hours from 24, minutes from 60, eight fraction digits and
// numbers too large to hold give -1. The timecode may stand within other text: "x1:2:3:4" yields
// 1:2:3, or 3'600 + 120 + 3 = 3'723 s.
TEST(SrtParser, ReadsTimecodes) {
    const struct {
        const char* text;
        std::int32_t ms;
    } cases[] = {
        {"00:01:02,500", 62'500},
        {"00:01:02.500", 62'500},
        {"1:2:3,4", 3'723'400},
        {"00:00:01,5", 1'500},
        {"00:00:01,0005", 1'000},
        {"24:00:00,000", -1},
        {"00:60:00,000", -1},
        {"00:00:01", 1'000},
        {"at 00:00:07,25 or so", 7'250},
        {"00:00:01,12345678", -1},
        {"1:2", -1},
        {"", -1},
        {"99999999999999999999:00:00", -1},
        {"00:00:01,", 1'000},
        {"x1:2:3:4", 3'723'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SrtParser::parseSrtTimecode(c.text), c.ms);
    }
    std::int32_t start = 0, end = 0;
    // Both outputs are overwritten with -1 even when the call returns false, so a caller can't
    // keep earlier values in them.
    EXPECT_FALSE(SrtParser().tryParseTimecodeLine("00:00:01,000 00:00:02,000", start, end));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    // True only means that the line has an arrow; the times can still be -1 and need their own
    // check.
    EXPECT_TRUE(SrtParser().tryParseTimecodeLine("--->", start, end)); // "-", then "-->"
    EXPECT_EQ(start, -1);
}

TEST(SrtParser, FailsWithItsMessages) {
    const struct {
        const char* name;
        // A std::string with an explicit length, because the binary case begins with a NUL, where
        // a C string would already end.
        std::string text;
        const char* message;
        // Selects the handler that must run: true when the input has no block at all, which raises
        // FormatError, and false when there are blocks but none gives a cue, which raises
        // InvalidArgumentError.
        bool formatFailure;
    } cases[] = {
        {"empty", "", "Parsing as srt returned no srt part.", true},
        {"blank lines only", "\n \r\n\t\n", "Parsing as srt returned no srt part.", true},
        {"blocks without a timecode", "Hello\nWorld\n\nAgain", "Stream is not in a valid Srt format", false},
        {"binary junk", std::string("\x00\x01\xFF\xFE\x7F-->", 9), "Stream is not in a valid Srt format",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream stream(c.text);
        try {
            SrtParser().parseStream(stream, Encoding::Utf8);
            ADD_FAILURE() << "parsed";
        } catch (const FormatError& e) {
            EXPECT_TRUE(c.formatFailure);
            EXPECT_STREQ(e.what(), c.message);
        } catch (const InvalidArgumentError& e) {
            EXPECT_FALSE(c.formatFailure);
            EXPECT_STREQ(e.what(), c.message);
        }
    }

    // The pipe can be read but not rewound, and the parser refuses it before reading. The message
    // spells out both abilities, so a closed stream, which has neither, is told apart below.
    test::PipeStream pipe(kThreeCues);
    EXPECT_THAT([&] { SrtParser().parseStream(pipe, Encoding::Utf8); },
                ::testing::ThrowsMessage<InvalidArgumentError>(
                    "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                    "isSeekable: False - isReadable: True"));
    MemoryStream closed(kThreeCues);
    closed.close();
    EXPECT_THAT([&] { SrtParser().parseStream(closed, Encoding::Utf8); },
                ::testing::ThrowsMessage<InvalidArgumentError>(
                    ::testing::EndsWith("isSeekable: False - isReadable: False")));
}

TEST(SrtParser, RewindsAndCanBeCalledAgain) {
    MemoryStream stream(kThreeCues);
    const SrtParser parser;
    const Cues first = parser.parseStream(stream, Encoding::Utf8);
    // The first call leaves the stream read, so this one finds the cues only if the parser goes
    // back to the start itself.
    const Cues second = parser.parseStream(stream, Encoding::Utf8);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 3u);
}

TEST(SrtParser, SurvivesHostileInput) {
    // A 50 MB file that is one line: one block without a timecode.
    MemoryStream oneLine(std::string(50 * 1024 * 1024, 'a'));
    EXPECT_THROW(SrtParser().parseStream(oneLine, Encoding::Utf8), InvalidArgumentError);
    // 50 MB of one long timecode-like line: linear scans only.
    std::string digits;
    digits.reserve(10 * 1024 * 1024);
    // Each "1:2-" starts like a timecode and breaks off before the second colon, so a search finds
    // a false start in every unit.
    while (digits.size() < 10 * 1024 * 1024) {
        digits += "1:2-";
    }
    MemoryStream nearTimecodes(digits + "\nA");
    EXPECT_THROW(SrtParser().parseStream(nearTimecodes, Encoding::Utf8), InvalidArgumentError);
    // Lone CRs everywhere, invalid UTF-8 and UTF-16 with an odd byte count.
    MemoryStream crs(std::string(100'000, '\r'));
    // Lone CRs end lines, so this is nothing but blank lines: no block, hence FormatError and not
    // InvalidArgumentError.
    EXPECT_THROW(SrtParser().parseStream(crs, Encoding::Utf8), FormatError);
    MemoryStream invalid("00:00:01,000 --> 00:00:02,000\n\xFF\xC3\n");
    // Neither byte forms valid UTF-8, and each becomes its own U+FFFD (EF BF BD) instead of
    // failing the parse.
    EXPECT_EQ(SrtParser().parseStream(invalid, Encoding::Utf8),
              (Cues{{1'000, 2'000, {"\xEF\xBF\xBD\xEF\xBF\xBD"}}}));
    MemoryStream oddUtf16(test::toUtf16(u"00:00:01,000 --> 00:00:02,000\nA", false, true) + "x");
    // The text is decoded as UTF-16 although UTF-8 is passed in, and the unpaired last byte
    // becomes one U+FFFD after the "A".
    EXPECT_EQ(SrtParser().parseStream(oddUtf16, Encoding::Utf8), (Cues{{1'000, 2'000, {"A\xEF\xBF\xBD"}}}));
}

} // namespace
} // namespace subtitles
