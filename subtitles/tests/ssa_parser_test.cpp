/*
 * Runs the SubStation parser on scripts held in memory. The parser looks for the "[Events]" line,
 * takes the positions of Start, End and Text from the header line after it, then reads dialogue
 * lines until the next section; the tables of good and bad scripts follow that path. A broken
 * structure or a script without a usable event raises InvalidArgumentError with a set message,
 * while an event line too short to hold its times raises std::out_of_range. Other tests cover the
 * stream's state, single timecodes and damaged input.
 */
#include "subtitles/ssa_parser.hpp"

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

using ::testing::ElementsAre;

// Exceptions pass through to the caller, which the failure tests rely on.
std::vector<SubtitleItem> parse(std::string text) {
    MemoryStream stream(std::move(text));
    return SsaParser().parseStream(stream, Encoding::Utf8);
}

// Text is the tenth column, so an event needs nine commas before its text, and any later comma
// belongs to the text. The closing newline lets a case append its events directly.
constexpr const char* kHeader =
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

struct SsaCase {
    const char* name;
    std::string text;
    std::vector<SubtitleItem> cues;
};

// Fields are found by position, and Text takes the rest of the line from its own position on. With
// the order Marked, Text, End, Start, the text is therefore "Hi,0:00:03.00,0:00:02.00", while End
// and Start are still read from the same characters. If a column name is repeated, its first
// position counts. Times follow the time-span form, where "25.00:00:00" means 25 days:
// 2'160'000'000 ms, above the 32-bit limit of 2'147'483'647, so the line is skipped.
TEST(SsaParser, ReadsEventLines) {
    const SsaCase cases[] = {
        {"the positions come from the header",
         R"([Script Info]
Title: x

[V4+ Styles]
Format: Name, Fontname
Style: Default,Arial

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,Hello, world
)",
         {cue(1'500, 4'000, {"Hello, world"})}},
        {"an event at the very start is shown; an empty text or an end of 0 adds nothing",
         std::string(kHeader) + R"(Dialogue: 0,0:00:00.00,0:00:04.00,Default,,0,0,0,,At once
Dialogue: 0,0:00:01.00,0:00:04.00,Default,,0,0,0,
Dialogue: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,,Never
Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,Kept
)",
         {cue(0, 4'000, {"At once"}), cue(2'000, 3'000, {"Kept"})}},
        {"only dialogue is shown: comment events, notes and other labels are skipped",
         std::string(kHeader) + R"(Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,note
; a note of the editor, with commas, and a colon: here
  Dialogue  : 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,spaced label
Picture: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,pic.png
dialogue: 0,0:00:07.00,0:00:08.00,Default,,0,0,0,,labels are case-sensitive
)",
         {cue(3'000, 4'000, {"spaced label"})}},
        {"a later section ends the events, whatever it holds",
         std::string(kHeader) + R"(Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,last line

[Fonts]
fontname: chunky.ttf
M1=&3-->,%%(&:M1,<E_$!->Dialogue: 0,1
[Aegisub Project Garbage]
Video File: film.mkv
Active Line: 3
[Events]
Dialogue: 0,0:00:09.00,0:00:10.00,Default,,0,0,0,,not read
)",
         {cue(1'000, 2'000, {"last line"})}},
        {"override and line-break codes stay",
         std::string(kHeader) + R"(Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\i1}a,b\Nc{\i0})"
                                "\n",
         {cue(1'000, 2'000, {R"({\i1}a,b\Nc{\i0})"})}},
        {"another field order",
         "[Events]\nFormat: Marked, Text, End, Start\nDialogue: x,Hi,0:00:03.00,0:00:02.00\n",
         {cue(2'000, 3'000, {"Hi,0:00:03.00,0:00:02.00"})}},
        {"time-span text: one fraction digit, CRLF endings, hours 24 skipped",
         "[Events]\r\nFormat: Layer, Start, End, Text\r\nDialogue: 0,0:00:01.5,0:00:02,a\r\n"
         "Dialogue: 0,24:00:00.00,25:00:00.00,b\r\n",
         {cue(1'500, 2'000, {"a"})}},
        {"a field with blanks around a time still reads; the text keeps its blanks",
         "[Events]\nFormat: Layer, Start, End, Text\nDialogue: 0, 0:00:01.00 ,0:00:02.00,  x  \n",
         {cue(1'000, 2'000, {"  x  "})}},
        {"a line short of the text field adds nothing",
         "[Events]\nFormat: Layer, Start, End, Style, Text\nDialogue: 0,0:00:01.00,0:00:02.00\n"
         "Dialogue: 0,0:00:03.00,0:00:04.00,S,t\n",
         {cue(3'000, 4'000, {"t"})}},
        {"the first match of a repeated column name wins",
         "[Events]\nFormat: L, Start, Start, End, Text\nDialogue: 0,0:00:01.00,0:00:09.00,0:00:02.00,t\n",
         {cue(1'000, 2'000, {"t"})}},
        {"days beyond 32-bit milliseconds are no time, and the line is skipped",
         "[Events]\nFormat: L, Start, End, Text\nDialogue: 0,25.00:00:00,26.00:00:00,t\n"
         "Dialogue: 0,0:00:01,0:00:02,u\n",
         {cue(1'000, 2'000, {"u"})}},
    };
    for (const SsaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer macro turns an exception into a failure of this one case, so the remaining
        // cases still run.
        EXPECT_NO_THROW(EXPECT_EQ(parse(c.text), c.cues));
    }
}

struct SsaFailure {
    const char* name;
    std::string text;
    std::string message;
};

// The line number in the first message is that of the read that found no more lines, one past the
// last: five lines give #6 and an empty stream gives #1, with the quoted line empty in both. The
// first field of the header line isn't searched for column names, since the "Format:" label stands
// there; that is why "Start, End, Text" is reported as lacking a column.
TEST(SsaParser, FailsWithItsMessages) {
    const SsaFailure cases[] = {
        {"empty stream", "",
         "We reached line '' with line number #1 without finding to Event section ([Events])"},
        {"five lines without events", "a\nb\nc\nd\ne",
         "We reached line '' with line number #6 without finding to Event section ([Events])"},
        {"the section line must match exactly", "[events]\n [Events]\n[Events] \n",
         "We reached line '' with line number #4 without finding to Event section ([Events])"},
        {"nothing after the section", "[Events]",
         "The header line after the line '[Events]' was null -> no need to continue parsing"},
        {"an empty line after the section, header later",
         "[Events]\n\nFormat: Layer, Start, End, Text\nDialogue: 0,0:00:01.00,0:00:02.00,x\n",
         "The header line after the line '[Events]' was null -> no need to continue parsing"},
        {"a column missing", "[Events]\nFormat: Layer, Start, Text\n",
         "Couldn't find all the necessary columns headers (Start, End, Text) in header line Format: Layer, "
         "Start, Text"},
        {"a column only in the first field", "[Events]\nStart, End, Text\n",
         "Couldn't find all the necessary columns headers (Start, End, Text) in header line Start, End, "
         "Text"},
        {"column names are case-sensitive", "[Events]\nFormat: start, end, text\n",
         "Couldn't find all the necessary columns headers (Start, End, Text) in header line Format: start, "
         "end, text"},
        {"no usable event", std::string(kHeader) + "Dialogue: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,,x\n",
         "Stream is not in a valid Ssa format"},
        {"header only", kHeader, "Stream is not in a valid Ssa format"},
    };
    for (const SsaFailure& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.text);
            // Reached only if parse returned, so a script that is wrongly accepted can't pass
            // unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const InvalidArgumentError& e) {
            // The message is a std::string, so this compares characters and not pointers.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(SsaParser, AnEventLineShortOfTimeFieldsFailsWithAnIndexError) {
    // One field, so the start position is out of reach.
    for (const char* tail : {"Dialogue: 0\n", " Dialogue:0,0:00:03.00\n"}) {
        SCOPED_TRACE(tail);
        const std::string text =
            std::string(kHeader) + "Dialogue: 0,0:00:01.00,0:00:02.00,D,,0,0,0,,ok\n\n" + tail;
        // The good event before the short line doesn't save the parse. A line that has both times
        // and lacks only the text is treated differently: it is skipped without an error.
        EXPECT_THROW(parse(text), std::out_of_range);
    }
}

TEST(SsaParser, RefusesStreamsItCannotRewindOrRead) {
    MemoryStream inner(std::string(kHeader) + "Dialogue: 0,0:00:01.00,0:00:02.00,D,,0,0,0,,ok\n");
    // Reports that it can be read but not rewound, whatever the stream behind it can do.
    ForwardOnlyStream forwardOnly(inner);
    try {
        SsaParser().parseStream(forwardOnly, Encoding::Utf8);
        ADD_FAILURE() << "parsed";
    } catch (const InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                     "isSeekable: False - isReadable: True");
    }
    // The opposite case: seekable but not readable. Together the two show that each ability is
    // required by itself.
    UnreadableStream unreadable;
    try {
        SsaParser().parseStream(unreadable, Encoding::Utf8);
        ADD_FAILURE() << "parsed";
    } catch (const InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                     "isSeekable: True - isReadable: False");
    }
    // Closing takes away both abilities, so a stream that was usable before is now refused.
    inner.close();
    EXPECT_THROW(SsaParser().parseStream(inner, Encoding::Utf8), InvalidArgumentError);
}

TEST(SsaParser, RewindsAndLeavesTheStreamOpen) {
    MemoryStream stream(std::string(kHeader) + "Dialogue: 0,0:00:01.00,0:00:02.00,D,,0,0,0,,ok\n");
    // "[Events]" and its newline take up 9 bytes, so position 10 lies within the header line. A
    // parser that started reading here would never meet the section line and would fail.
    stream.seek(10);
    const SsaParser parser;
    EXPECT_THAT(parser.parseStream(stream, Encoding::Utf8), ElementsAre(cue(1'000, 2'000, {"ok"})));
    // The parser doesn't close the stream; that stays with the caller, who may parse it again as
    // below.
    EXPECT_TRUE(stream.canRead());
    EXPECT_EQ(parser.parseStream(stream, Encoding::Utf8).size(), 1u);
}

// Only a dot starts the fraction here, unlike in the SubRip reader, which also takes a comma.
// Trailing zeros don't matter, so ".5" and ".50" are both 500 ms, and an hour of 24 gives -1
// because the hours stop at 23.
TEST(SsaParser, ParsesTimesAsTimeSpanText) {
    EXPECT_EQ(SsaParser::parseSsaTimecode("0:00:01.5"), 1'500);
    EXPECT_EQ(SsaParser::parseSsaTimecode("0:00:01.50"), 1'500);
    EXPECT_EQ(SsaParser::parseSsaTimecode("24:00:00.00"), -1);
    EXPECT_EQ(SsaParser::parseSsaTimecode("0:00:01,50"), -1);
}

// Any cues are accepted as a result, since the point is how the parser ends: it returns, raises
// InvalidArgumentError with a known message, or raises std::out_of_range. An exception of another
// type leaves the loop and fails the test, so a new kind of failure in the parser has to be added
// here.
TEST(SsaParser, BadInputParsesOrFailsWithItsMessages) {
    const std::string valid =
        std::string(kHeader) + "Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,Hello\n";
    for (const BadInput& input :
         badInputs(valid, "[Events]\nFormat: L, Start, End, Text\nD: 0,0:00:01.00,0:00:02.00,", "a,")) {
        SCOPED_TRACE(input.name);
        MemoryStream stream(input.bytes);
        try {
            SsaParser().parseStream(stream, input.encoding);
        } catch (const InvalidArgumentError& e) {
            // Only the beginnings are compared, because some messages go on with a line number or
            // the header line, which differ from input to input.
            EXPECT_TRUE(startsWithAny(e.what(), {"We reached line '' with line number #",
                                                 "The header line after the line '[Events]' was null",
                                                 "Couldn't find all the necessary columns headers",
                                                 "Stream is not in a valid Ssa format"}))
                << e.what();
        } catch (const std::out_of_range&) {
            // An event line short of fields, as the format's rule says.
        }
    }

    // The same file in UTF-16 with its mark decodes to the same cues.
    MemoryStream utf16(utf16LittleEndian(valid));
    // The mark outweighs the UTF-8 that is passed in; without that, the section line couldn't be
    // recognised among the two-byte characters.
    EXPECT_EQ(SsaParser().parseStream(utf16, Encoding::Utf8), (std::vector{cue(1'500, 4'000, {"Hello"})}));
}

} // namespace
} // namespace subtitles
