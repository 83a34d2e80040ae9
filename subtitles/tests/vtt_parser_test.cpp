/*
 * Checks the WebVTT parser from whole files down to single timing lines and timestamps. Text goes
 * in through a memory stream and comes out as cues whose times are milliseconds, with -1 where no
 * time could be read. The tests keep apart outcomes that a caller must tell apart: an empty list
 * when the text holds no cue, FormatError when it holds nothing but white space, and
 * std::out_of_range when a timestamp field passes 32 bits. Streams that cannot seek or read are
 * refused with InvalidArgumentError.
 */
#include "subtitles/vtt_parser.hpp"

#include "subtitles/errors.hpp"
#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <utf8.h>

namespace subtitles {
namespace {

using namespace test;

// Exceptions are left to the caller, since the failure test catches them by type.
std::vector<SubtitleItem> parse(std::string text) {
    MemoryStream stream(std::move(text));
    return VttParser().parseStream(stream, Encoding::Utf8);
}

struct VttCase {
    const char* name;
    std::string text;
    std::vector<SubtitleItem> cues;
};

// Blank lines split the text into blocks, and in a block the first line with exactly one arrow is
// the timing; what follows is cue text. That is why intro->end claims the place with -1 for both
// times and pushes the real timing into the text, and why a line with two arrows is passed over. A
// timing of 0 to 0 does not count, so the search goes on below it.
TEST(VttParser, ReadsCueBlocks) {
    // The digits after the point are a count of milliseconds, not a decimal fraction: .5 adds 5
    // and gives 1'005, .5000 adds 5'000 and gives 6'000. At the upper limit, 596:31:23.647 is
    // 2'147'483 seconds and 647 ms, the largest 32-bit value, and one more gives -1.
    const VttCase cases[] = {
        {"header and identifier yield nothing",
         R"(WEBVTT

00:00:01.000 --> 00:00:04.000
Hello

2
00:01.500 --> 00:03.250
Hi there
)",
         {cue(1'000, 4'000, {"Hello"}), cue(1'500, 3'250, {"Hi there"})}},
        {"the other arrows, and a comma before the fraction",
         "00:00:01,000 - > 00:00:02,000\na\n\n00:00:01.000->00:00:02.000\nb\n",
         {cue(1'000, 2'000, {"a"}), cue(1'000, 2'000, {"b"})}},
        {"cue settings do not disturb the times",
         "00:00:01.000 --> 00:00:02.500 align:start position:10%\nx\n",
         {cue(1'000, 2'500, {"x"})}},
        {"a zero timing is dropped and later lines are still tried",
         "00:00:00.000 --> 00:00:00.000\nnot a timing\n00:00:03.000 --> 00:00:04.000\nkept\n\n"
         "00:00:00.000 --> 00:00:00.000\ndropped\n",
         {cue(3'000, 4'000, {"kept"})}},
        {"pieces without timestamps give -1 and the cue stays", "a --> b\ntext\n", {cue(-1, -1, {"text"})}},
        {"an identifier with an arrow takes the timing's place",
         "intro->end\n00:00:01.000 --> 00:00:02.000\nx\n",
         {cue(-1, -1, {"00:00:01.000 --> 00:00:02.000", "x"})}},
        {"two arrows are not a timing line",
         "00:00:01.000 --> 00:00:02.000 --> 3\n00:00:05.000 --> 00:00:06.000\ny\n",
         {cue(5'000, 6'000, {"y"})}},
        {"text lines are trimmed, markup kept; blank lines of spaces separate",
         "00:00:01.000 --> 00:00:02.000\n \t<i>a  b</i>\xC2\xA0\n   \n00:00:03.000 --> 00:00:04.000\r\nc\r\n",
         {cue(1'000, 2'000, {"<i>a  b</i>"}), cue(3'000, 4'000, {"c"})}},
        {"the fraction counts whole milliseconds; minutes past 59 add up",
         "00:00:01.5 --> 00:00:01.5000\na\n\n00:75:00.000 --> 1:100.000\nb\n",
         {cue(1'005, 6'000, {"a"}), cue(4'500'000, 160'000, {"b"})}},
        {"a timing without text is dropped", "00:00:01.000 --> 00:00:02.000\n\nfoo\n", {}},
        {"no cue at all gives an empty list", "WEBVTT\n\nNOTE nothing here\n", {}},
        {"times past 32-bit milliseconds are no time",
         "596:31:23.647 --> 596:31:23.648\nx\n",
         {cue(2'147'483'647, -1, {"x"})}},
        {"the largest fields still give no time, never a wrapped one",
         "2147483647:2147483647:2147483647.2147483647 --> 0:0:0.1\nx\n",
         {cue(-1, 1, {"x"})}},
    };
    for (const VttCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison sits inside EXPECT_NO_THROW so that a throwing case is reported under its
        // trace and the rest still run.
        EXPECT_NO_THROW(EXPECT_EQ(parse(c.text), c.cues));
    }
}

TEST(VttParser, FailsWithItsMessages) {
    // The no-break space, C2 A0 in UTF-8, counts as white space too.
    for (const char* text : {"", "\n\n", " \t \r\n \xC2\xA0\n"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        try {
            parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Parsing as VTT returned no VTT part.");
        }
    }
    // A field too large for 32 bits does not read as a number; nothing is returned.
    EXPECT_THROW(parse("00:00:01.000 --> 00:00:02.000\na\n\n00:00:01.2147483648 --> 00:00:02.000\nb\n"),
                 std::out_of_range);

    MemoryStream inner("00:00:01.000 --> 00:00:02.000\na\n");
    ForwardOnlyStream forwardOnly(inner);
    try {
        VttParser().parseStream(forwardOnly, Encoding::Utf8);
        ADD_FAILURE() << "parsed";
    } catch (const InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                     "isSeekable: False - isReadable: True");
    }
    UnreadableStream unreadable;
    try {
        VttParser().parseStream(unreadable, Encoding::Utf8);
        ADD_FAILURE() << "parsed";
    } catch (const InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                     "isSeekable: True - isReadable: False");
    }
    // A closed stream is refused with the same exception type.
    inner.close();
    EXPECT_THROW(VttParser().parseStream(inner, Encoding::Utf8), InvalidArgumentError);
}

TEST(VttParser, ReadsTimingLinesAndTimestamps) {
    const VttParser parser;
    std::int32_t start = 0, end = 0;
    // True means only that one arrow splits the line; both pieces are empty here and give -1.
    EXPECT_TRUE(parser.tryParseTimecodeLine("-->", start, end));
    EXPECT_EQ(std::pair(start, end), std::pair(-1, -1));
    // Dashes that start no arrow stay in the pieces; here only the last three characters are one.
    EXPECT_TRUE(parser.tryParseTimecodeLine("1:02.003--- >4:05.006", start, end));
    EXPECT_EQ(std::pair(start, end), std::pair(62'003, 245'006));
    EXPECT_FALSE(parser.tryParseTimecodeLine("no arrow", start, end));
    // A refused line resets both outputs, which still held the times of the call before.
    EXPECT_EQ(std::pair(start, end), std::pair(-1, -1));
    EXPECT_FALSE(parser.tryParseTimecodeLine("a->b->c", start, end));

    // Text around the timestamp is ignored: 3'600 + 120 + 3 seconds and 4 ms.
    EXPECT_EQ(VttParser::parseVttTimecode("x 01:02:03.004 y"), 3'723'004);
    EXPECT_EQ(VttParser::parseVttTimecode("02:03,004"), 123'004);
    // Without a fraction the text does not count as a timestamp.
    EXPECT_EQ(VttParser::parseVttTimecode("1:2:3"), -1);
    EXPECT_EQ(VttParser::parseVttTimecode("1:2:3:4.5"), 7'384'005); // the long form found from "2"
    EXPECT_EQ(VttParser::parseVttTimecode(""), -1);
}

TEST(VttParser, BadInputParsesOrFailsWithItsMessages) {
    const std::string valid = std::string("WEBVTT\n\n00:00:01.000 --> 00:00:04.000\nHello\n");
    for (const BadInput& input : badInputs(valid, "00:00:01.000 --> ", "1:2:3:")) {
        SCOPED_TRACE(input.name);
        MemoryStream stream(input.bytes);
        // Parsing successfully is accepted as well, so what is pinned here is the kind of failure:
        // an exception of another type escapes and fails the test.
        try {
            VttParser().parseStream(stream, input.encoding);
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Parsing as VTT returned no VTT part.");
        } catch (const std::out_of_range&) {
            // A timestamp field past 32 bits.
        }
    }

    // The same file in UTF-16 with its mark decodes to the same cues.
    MemoryStream utf16(utf16LittleEndian(valid));
    // The byte order mark takes precedence over the Utf8 argument.
    EXPECT_EQ(VttParser().parseStream(utf16, Encoding::Utf8), (std::vector{cue(1'000, 4'000, {"Hello"})}));
}

} // namespace
} // namespace subtitles
