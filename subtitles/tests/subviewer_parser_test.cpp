#include "subtitles/subviewer_parser.hpp"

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

std::vector<SubtitleItem> parse(std::string text) {
    MemoryStream stream(std::move(text));
    return SubViewerParser().parseStream(stream, Encoding::Utf8);
}

// `tags` header lines after "[INFORMATION]", so the next line is number tags + 2.
std::string header(int tags) {
    std::string text = "[INFORMATION]\n";
    for (int i = 0; i < tags; ++i) {
        text += "[TAG" + std::to_string(i) + "]\n";
    }
    return text;
}

// The raw string starts right after the parenthesis, because the information line must be the very
// first. There is no line break at the end, so the last cue is closed by the end of the text.
constexpr const char* kExample = R"([INFORMATION]
[TITLE]Example
[AUTHOR]
[SOURCE]
[PRG]
[FILEPATH]
[DELAY]0
[CD TRACK]0
[COMMENT]
[END INFORMATION]
[SUBTITLE]
[COLF]&HFFFFFF,[STYLE]no,[SIZE]18,[FONT]Arial
00:00:41.00,00:00:44.40
Hello[br]World

00:00:44.50,00:00:48.00
Bye)";

struct SubViewerCase {
    const char* name;
    std::string text;
    std::vector<SubtitleItem> cues;
};

TEST(SubViewerParser, ReadsCues) {
    const SubViewerCase cases[] = {
        {"the example: timestamp on line 13, [br] kept",
         kExample,
         {cue(41'000, 44'400, {"Hello[br]World"}), cue(44'500, 48'000, {"Bye"})}},
        {"a first cue at zero is dropped",
         "[INFORMATION]\n00:00:00.00,00:00:02.00\nzero\n00:00:03.00,00:00:04.00\nthree\n",
         {cue(3'000, 4'000, {"three"})}},
        {"a cue without text is dropped",
         "[INFORMATION]\n00:00:01.00,00:00:02.00\n\n00:00:03.00,00:00:04.00\nthree\n",
         {cue(3'000, 4'000, {"three"})}},
        {"lines of spaces are text, only empty lines are skipped; CR endings",
         "[INFORMATION]\r00:00:01.00,00:00:02.00\r  a  \r   \r\rb\r00:00:03.00,00:00:04.00\rc",
         {cue(1'000, 2'000, {"  a  ", "   ", "b"}), cue(3'000, 4'000, {"c"})}},
        {"the timestamp pair may stand on line 20",
         header(18) + "00:00:01.00,00:00:02.00\nx\n",
         {cue(1'000, 2'000, {"x"})}},
        {"text beside a timestamp pair makes its time -1, so the cue is dropped",
         "[INFORMATION]\nat 00:00:01.00,00:00:02.00\nx\n00:00:03.00,00:00:04.00 "
         "end\ny\n00:00:05.00,00:00:06.00\nz\n",
         {cue(5'000, 6'000, {"z"})}},
        {"single-digit hours are text lines of the earlier cue",
         "[INFORMATION]\n00:00:01.00,00:00:02.00\n0:00:41.00,0:00:44.40\n",
         {cue(1'000, 2'000, {"0:00:41.00,0:00:44.40"})}},
        {"time-span ranges: minutes of 60 give -1",
         "[INFORMATION]\n00:60:01.00,00:00:02.00\nx\n00:00:01.00,00:00:02.00\ny\n",
         {cue(1'000, 2'000, {"y"})}},
    };
    for (const SubViewerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An exception is recorded against the traced case, and the loop carries on with the next
        // one.
        EXPECT_NO_THROW(EXPECT_EQ(parse(c.text), c.cues));
    }
}

struct SubViewerFailure {
    const char* name;
    std::string text;
    std::string message;
};

TEST(SubViewerParser, FailsWithItsMessages) {
    constexpr const char* kNotSubViewer = "Stream is not in a valid SubViewer format";
    const SubViewerFailure cases[] = {
        {"empty stream", "", kNotSubViewer},
        {"another first line", "[INFORMATION] \n00:00:01.00,00:00:02.00\nx\n", kNotSubViewer},
        {"no cue kept", "[INFORMATION]\n00:00:00.00,00:00:02.00\nx\n", kNotSubViewer},
        {"only the first line", "[INFORMATION]",
         "Couldn't find the first timestamp line in the current sub file. Last line read: '', line number "
         "#2"},
        {"the text ends before a timestamp", "[INFORMATION]\na\nb\n",
         "Couldn't find the first timestamp line in the current sub file. Last line read: '', line number "
         "#4"},
        {"a timestamp on line 21 is past the limit", header(19) + "00:00:01.00,00:00:02.00\nx\n",
         "Couldn't find the first timestamp line in the current sub file. Last line read: "
         "'00:00:01.00,00:00:02.00', line number #21"},
        {"single-digit hours never make a timestamp line", "[INFORMATION]\n0:00:41.00,0:00:44.40\nx\n",
         "Couldn't find the first timestamp line in the current sub file. Last line read: '', line number "
         "#4"},
        {"a text line with a pair and a further comma",
         "[INFORMATION]\n00:00:01.00,00:00:02.00\nx\nSo, 00:00:03.00,00:00:04.00\n",
         "Couldn't parse the timecodes in line 'So, 00:00:03.00,00:00:04.00'"},
    };
    for (const SubViewerFailure& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.text);
            // Reaching this point means nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const InvalidArgumentError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(SubViewerParser, AStreamThatCannotSeekFailsWithTheStreamError) {
    MemoryStream inner(kExample);
    ForwardOnlyStream forwardOnly(inner);
    // Used directly, this parser needs a stream that can seek; SubParser is the one that makes a
    // copy first. The error is a StreamError, so it differs from a complaint about the format.
    EXPECT_THROW(SubViewerParser().parseStream(forwardOnly, Encoding::Utf8), StreamError);
    inner.close();
    EXPECT_THROW(SubViewerParser().parseStream(inner, Encoding::Utf8), StreamError);
}

TEST(SubViewerParser, RecognisesTimestampLinesAndTheirTimes) {
    const SubViewerParser parser;
    EXPECT_TRUE(parser.isTimestampLine("00:00:41.00,00:00:44.40"));
    // The pair may stand anywhere in the line, but its own shape is strict: no space after the
    // comma and two digits in the fraction.
    EXPECT_TRUE(parser.isTimestampLine("x 00:00:41.00,00:00:44.40 y"));
    EXPECT_FALSE(parser.isTimestampLine(""));
    EXPECT_FALSE(parser.isTimestampLine("00:00:41.00, 00:00:44.40"));
    EXPECT_FALSE(parser.isTimestampLine("00:00:41.0,00:00:44.40"));
    EXPECT_EQ(parser.parseTimecodeLine("00:00:41.00,00:00:44.40"), std::make_pair(41'000, 44'400));
    // Reading the times is looser than recognising the line. It needs exactly one comma, ignores
    // spaces around each half and gives -1 for a half that is not a time; no comma or two commas
    // throw.
    EXPECT_EQ(parser.parseTimecodeLine(" 00:00:41.00 , x"), std::make_pair(41'000, -1));
    EXPECT_THROW(parser.parseTimecodeLine("00:00:41.00"), InvalidArgumentError);
    EXPECT_THROW(parser.parseTimecodeLine("a,b,c"), InvalidArgumentError);
}

TEST(SubViewerParser, BadInputParsesOrFailsWithItsMessages) {
    const std::string valid = std::string(kExample);
    // Each repeated unit ends in "44." and the next begins with "00", which completes a timestamp
    // pair. The long line therefore looks like a timestamp line but holds far too many commas.
    for (const BadInput& input : badInputs(valid, "[INFORMATION]\n", "00:00:41.00,00:00:44.")) {
        SCOPED_TRACE(input.name);
        MemoryStream stream(input.bytes);
        try {
            // The cues are ignored, since a damaged text may still parse. Any exception other than
            // InvalidArgumentError escapes and fails the test.
            SubViewerParser().parseStream(stream, input.encoding);
        } catch (const InvalidArgumentError& e) {
            EXPECT_TRUE(
                startsWithAny(e.what(), {"Stream is not in a valid SubViewer format",
                                         "Couldn't find the first timestamp line in the current sub file.",
                                         "Couldn't parse the timecodes in line '"}))
                << e.what();
        }
    }

    // The same file in UTF-16 with its mark decodes to the same cues.
    MemoryStream utf16(utf16LittleEndian(valid));
    // UTF-8 is passed on purpose: the byte-order mark in the data has to win over the argument.
    EXPECT_EQ(SubViewerParser().parseStream(utf16, Encoding::Utf8),
              (std::vector{cue(41'000, 44'400, {"Hello[br]World"}), cue(44'500, 48'000, {"Bye"})}));
}

} // namespace
} // namespace subtitles
