/*
 * Checks the TTML parser end to end on in-memory documents: the cues it returns, the lines it
 * prints for paragraphs it skips and the exceptions it throws. Two tables drive most of it, one of
 * documents that yield cues and one of documents that fail, each run through a parameterised test,
 * while standalone tests cover time text, stream handling and exact messages. Since skipped
 * paragraphs are reported on standard output, a test that looks at them starts a capture before
 * parsing and has to end it on every path. Times are milliseconds, with -1 for a time that could
 * not be read.
 */
#include "subtitles/ttml_parser.hpp"

#include "subtitles/errors.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace subtitles {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Parsed {
    std::vector<SubtitleItem> cues;
    std::vector<std::string> output; ///< lines written to standard output
};

// getline drops each newline and adds nothing after a final one, so "a\nb\n" and "a\nb" both give
// two lines and empty text gives none. The size of the result can therefore serve as the count of
// printed lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Parses as UTF-8 and pairs the cues with what was printed meanwhile. Exceptions reach the caller,
// so a document in kTtmlCases that throws fails its test.
Parsed parse(const std::string& xml) {
    MemoryStream stream(xml);
    Parsed parsed;
    testing::internal::CaptureStdout();
    try {
        parsed.cues = TtmlParser().parseStream(stream, Encoding::Utf8);
    } catch (...) {
        // GoogleTest allows one capture of stdout at a time and aborts on a second, so this one is
        // ended, its text dropped, before the exception leaves.
        testing::internal::GetCapturedStdout();
        throw;
    }
    parsed.output = splitLines(testing::internal::GetCapturedStdout());
    return parsed;
}

// Builds a cue of exactly one line. An empty string still gives one empty line, which is how an
// empty paragraph is expected to come back.
SubtitleItem cue(std::int32_t start, std::int32_t end, std::string line) {
    return {start, end, {std::move(line)}};
}

// Expected form of the line printed for a skipped paragraph. The colon after \x01 also ends the
// hex escape, which would otherwise take in any hex digits that follow.
std::string skipped(std::string_view element, std::string_view reason) {
    return "Exception raised when parsing xml node <" + std::string(element) +
           "> at offset \x01: " + std::string(reason);
}

// "\x01" in an expected line stands for the element's offset, which the cases do not spell out.
bool sameOutputLine(const std::string& expected, const std::string& actual) {
    // Only the first \x01 is a hole; a line without one has to match exactly.
    const std::size_t hole = expected.find('\x01');
    if (hole == std::string::npos) {
        return expected == actual;
    }
    const std::string head = expected.substr(0, hole), tail = expected.substr(hole + 1);
    // The length test stops head and tail from matching overlapping characters, and keeps the
    // unsigned subtraction below from wrapping.
    if (actual.size() < head.size() + tail.size() || !actual.starts_with(head) || !actual.ends_with(tail)) {
        return false;
    }
    // What lies between must be one or more digits: "... at offset 5: the ..." leaves "5" and
    // matches, while a line with no number there leaves nothing and fails.
    const std::string middle = actual.substr(head.size(), actual.size() - head.size() - tail.size());
    return !middle.empty() && middle.find_first_not_of("0123456789") == std::string::npos;
}

// One document with everything it should produce. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct TtmlCase {
    const char* name;
    const char* xml;
    // Compared as a whole list, so the order, the times and the exact markup of the lines all
    // count.
    std::vector<SubtitleItem> cues;
    // Empty means that nothing may be printed, not that the output is ignored.
    std::vector<std::string> output;
};

// Frame times use the multiplier and are cut to whole milliseconds: at 30 * 1000 / 1001 frames per
// second, 15 frames last 500.5 ms and give 1'500, and one of two sub-frames lasts 16.68 ms and
// gives 60'016. Ticks default to 30 * 2 = 60 per second without the multiplier, so 60t is 1'000.
// Nested intervals add up: body 10s plus div 5s puts the div at 15s, so a paragraph at 1s starts
// at 16'000, and the div's end of 25s counts from the body, cutting its paragraphs at 35'000.
const TtmlCase kTtmlCases[] = {
    {"DefaultNamespaceWithLineBreak",
     R"(<?xml version="1.0" encoding="utf-8"?>
<tt xmlns="http://www.w3.org/ns/ttml" xml:lang="en">
  <body><div>
    <p begin="00:00:01.500" end="00:00:03.000">Hello<br/>World</p>
  </div></body>
</tt>)",
     {cue(1'500, 3'000, "Hello<br/>World")},
     {}},
    {"TtPrefix",
     R"(<tt:tt xmlns:tt="http://www.w3.org/ns/ttml"><tt:body><tt:div>
  <tt:p begin="00:00:01" end="00:00:02">One<tt:br/>two</tt:p>
  <tt:p begin="00:00:03" end="00:00:04"><tt:span>Three</tt:span></tt:p>
</tt:div></tt:body></tt:tt>)",
     {cue(1'000, 2'000, "One<br/>two"), cue(3'000, 4'000, "<span>Three</span>")},
     {}},
    {"TtPrefixWinsOverAnotherDefault",
     R"(<tt:tt xmlns:tt="http://www.w3.org/ns/ttml" xmlns="urn:other"><tt:body>
  <p begin="00:00:01" end="00:00:02">not TTML</p>
  <tt:p begin="00:00:03" end="00:00:04">TTML</tt:p>
</tt:body></tt:tt>)",
     {cue(3'000, 4'000, "TTML")},
     {}},
    {"RootWithoutNamespaceReadsUnqualifiedParagraphs",
     R"(<tt><body><p begin="00:00:01" end="00:00:02">plain</p><x:p xmlns:x="urn:x" begin="0:0:3" end="0:0:4">x</x:p></body></tt>)",
     {cue(1'000, 2'000, "plain")},
     {}},
    {"ParagraphReachedThroughAnotherPrefix",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body xmlns:t2="http://www.w3.org/ns/ttml">
  <t2:p begin="00:00:01" end="00:00:02">same namespace</t2:p></body></tt>)",
     {cue(1'000, 2'000, "same namespace")},
     {}},
    {"DeclarationsOfTheTtmlNamespaceAreRemoved",
     R"(<tt:tt xmlns:tt="http://www.w3.org/ns/ttml" xmlns:tts="http://www.w3.org/ns/ttml#styling"><tt:body>
  <tt:p begin="00:00:01" end="00:00:02"><span xmlns="http://www.w3.org/ns/ttml" tts:color="red">a</span><tt:span xmlns:tt="http://www.w3.org/ns/ttml">b</tt:span></tt:p>
</tt:body></tt:tt>)",
     {cue(1'000, 2'000, R"(<span tts:color="red">a</span><span>b</span>)")},
     {}},
    {"EntitiesStayEscaped",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="00:00:01" end="00:00:02">Tom &amp; Jerry &lt;3 &#39;quoted&#39; <span title='say "hi"'>x</span></p>
</body></tt>)",
     {cue(1'000, 2'000, R"(Tom &amp; Jerry &lt;3 'quoted' <span title="say &quot;hi&quot;">x</span>)")},
     {}},
    {"CommentsAndCdataStayInTheMarkup",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="00:00:01" end="00:00:02">a<!-- note --><![CDATA[<b>]]></p>
</body></tt>)",
     {cue(1'000, 2'000, "a<!-- note --><![CDATA[<b>]]>")},
     {}},
    {"EmptyParagraphAndUnreadableTimesAreKept",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="1.5x" end="100 ms"/>
  <p begin="00:00:05" end="00:00:02">backwards</p>
</body></tt>)",
     {cue(-1, -1, ""), cue(5'000, 2'000, "backwards")},
     {}},
    {"OutsideTheTimeExpressionsEveryLetterTIsRemovedBeforeReading",
     R"(<tt xmlns="http://www.w3.org/ns/ttml" xmlns:ttp="http://www.w3.org/ns/ttml#parameter"
    ttp:tickRate="10000000"><body>
  <p begin="20000000t" end="t00:00:0t3">ticks</p>
</body></tt>)",
     {cue(2'000, 3'000, "ticks")},
     {}},
    {"ParagraphWithoutAnIntervalIsSkipped",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="00:00:01">no end</p>
  <p>no time</p>
  <p begin="00:00:03" end="00:00:04">kept</p>
</body></tt>)",
     {cue(3'000, 4'000, "kept")},
     {skipped("p", "the attribute \"end\" is missing"), skipped("p", "the attribute \"begin\" is missing")}},
    {"OffsetTimesWithEveryMetricAtTheDefaultRates",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="0.76s" end="10s">seconds</p>
  <p begin="1.2m" end="1h">minutes and hours</p>
  <p begin="500ms" end="24f">milliseconds and frames at 30 per second</p>
  <p begin="1000t" end="1001t">ticks at 1 per second</p>
</body></tt>)",
     {cue(760, 10'000, "seconds"), cue(72'000, 3'600'000, "minutes and hours"),
      cue(500, 800, "milliseconds and frames at 30 per second"), cue(1'000'000, 1'001'000, "ticks at 1 per second")},
     {}},
    {"FramesAndTicksAtTheDocumentsRates",
     R"(<tt xmlns="http://www.w3.org/ns/ttml" xmlns:ttp="http://www.w3.org/ns/ttml#parameter"
    ttp:frameRate="30" ttp:frameRateMultiplier="1000 1001" ttp:subFrameRate="2"><body>
  <p begin="00:00:01:15" end="00:01:00:00.1">clock times with frames and sub-frames</p>
  <p begin="60t" end="90t">ticks default to frames times sub-frames</p>
  <p begin="00:00:02.25" end="100:00:00">a fraction; hours of three digits</p>
</body></tt>)",
     {cue(1'500, 60'016, "clock times with frames and sub-frames"),
      cue(1'000, 1'500, "ticks default to frames times sub-frames"),
      cue(2'250, 360'000'000, "a fraction; hours of three digits")},
     {}},
    {"IntervalsFollowTheBodyAndDivs",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body begin="10s">
  <div begin="5s" end="25s">
    <p begin="1s" dur="2s">begin and dur, from the div's begin</p>
    <p begin="3s" end="4s" dur="0.5s">the earlier of end and dur</p>
    <p begin="18s">until the div ends</p>
    <p begin="19s" end="30s">cut at the div's end</p>
  </div>
  <div><p dur="1s">from the body's begin</p></div>
  <div begin="40s" dur="2s"><p>timed by the div alone</p></div>
</body></tt>)",
     {cue(16'000, 18'000, "begin and dur, from the div's begin"), cue(18'000, 18'500, "the earlier of end and dur"),
      cue(33'000, 35'000, "until the div ends"), cue(34'000, 35'000, "cut at the div's end"),
      cue(10'000, 11'000, "from the body's begin"), cue(50'000, 52'000, "timed by the div alone")},
     {}},
    {"NestedParagraphsAreEachRead",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="00:00:01" end="00:00:04">outer <p begin="00:00:02" end="00:00:03">inner</p></p>
</body></tt>)",
     {cue(1'000, 4'000, R"(outer <p begin="00:00:02" end="00:00:03">inner</p>)"), cue(2'000, 3'000, "inner")},
     {}},
    {"TimesPast32BitMillisecondsAreNoTime",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body>
  <p begin="25" end="24">days</p>
  <p begin="10000000t" end="99999999999999999t">ticks</p>
</body></tt>)",
     {cue(-1, 2'073'600'000, "days"), cue(-1, -1, "ticks")},
     {}},
};

class TtmlParserCases : public testing::TestWithParam<TtmlCase> {};

// Unreadable and missing times end differently in these cases: begin="1.5x" keeps the cue with -1,
// while a paragraph with no end, neither its own nor one from a div, is skipped and reported.
TEST_P(TtmlParserCases, ReadsCuesAndReportsSkippedParagraphs) {
    const TtmlCase& c = GetParam();
    const Parsed parsed = parse(c.xml);
    EXPECT_EQ(parsed.cues, c.cues);
    // Asserted because the loop below indexes both lists by the expected size; the printed list
    // shows what came out when the counts differ.
    ASSERT_EQ(parsed.output.size(), c.output.size()) << testing::PrintToString(parsed.output);
    for (std::size_t i = 0; i < c.output.size(); ++i) {
        // EXPECT_PRED2 prints both lines on a mismatch, which EXPECT_TRUE around the call would
        // not.
        EXPECT_PRED2(sameOutputLine, c.output[i], parsed.output[i]);
    }
}

// The case name replaces the index in the test's name, so a single document can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Ttml, TtmlParserCases, testing::ValuesIn(kTtmlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// InvalidArgument is for well-formed XML from which no cue could be read, Xml for text that is not
// a well-formed document; an undeclared prefix counts as the latter.
enum class Failure { InvalidArgument, Xml };

struct TtmlFailureCase {
    const char* name;
    const char* xml;
    Failure kind;
    // Lines printed before the exception. NoParagraphReadable skips two paragraphs with a line for
    // each and then fails because no cue is left, so it expects 2. The Xml cases expect 0.
    std::size_t outputLines;
};

// Paragraphs are looked for below the document element and in its namespace: a root that is itself
// a p gives no cue, nor does a p that switches to urn:x.
const TtmlFailureCase kTtmlFailureCases[] = {
    {"NoParagraph", R"(<tt xmlns="http://www.w3.org/ns/ttml"><body><div/></body></tt>)",
     Failure::InvalidArgument, 0},
    {"ParagraphsInAnotherNamespace",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body><p xmlns="urn:x" begin="0:0:1" end="0:0:2">x</p></body></tt>)",
     Failure::InvalidArgument, 0},
    {"OnlyTheRootIsAParagraph", R"(<p xmlns="http://www.w3.org/ns/ttml" begin="0:0:1" end="0:0:2">root</p>)",
     Failure::InvalidArgument, 0},
    {"NoParagraphReadable",
     R"(<tt xmlns="http://www.w3.org/ns/ttml"><body><p begin="0:0:1">a</p><p>b</p></body></tt>)",
     Failure::InvalidArgument, 2},
    {"SubRipText", "1\n00:00:01,000 --> 00:00:02,000\nHello\n", Failure::Xml, 0},
    {"Empty", "", Failure::Xml, 0},
    {"WhiteSpaceOnly", " \n\t ", Failure::Xml, 0},
    {"Unclosed", R"(<tt xmlns="http://www.w3.org/ns/ttml"><body><p begin="0:0:1" end="0:0:2">x</body></tt>)",
     Failure::Xml, 0},
    {"TwoDocumentElements", R"(<tt><p begin="0:0:1" end="0:0:2">x</p></tt><tt/>)", Failure::Xml, 0},
    {"TextAfterTheDocumentElement", R"(<tt><p begin="0:0:1" end="0:0:2">x</p></tt>trailing)", Failure::Xml,
     0},
    {"UndeclaredPrefix", R"(<tt:tt><tt:p begin="0:0:1" end="0:0:2">x</tt:p></tt:tt>)", Failure::Xml, 0},
    {"UndeclaredAttributePrefix", R"(<tt><p begin="0:0:1" end="0:0:2" tts:color="red">x</p></tt>)",
     Failure::Xml, 0},
};

class TtmlParserFailures : public testing::TestWithParam<TtmlFailureCase> {};

TEST_P(TtmlParserFailures, FailWithTheirKind) {
    const TtmlFailureCase& c = GetParam();
    MemoryStream stream(c.xml);
    // EXPECT_THROW swallows whatever is thrown, even of the wrong type, so unlike parse() this
    // needs no handler to end the capture.
    testing::internal::CaptureStdout();
    if (c.kind == Failure::InvalidArgument) {
        EXPECT_THROW(
            {
                try {
                    TtmlParser().parseStream(stream, Encoding::Utf8);
                } catch (const InvalidArgumentError& e) {
                    EXPECT_STREQ(e.what(),
                                 "Stream is not in a valid TTML format, or represents empty subtitles");
                    // Rethrown so that EXPECT_THROW still sees the exception; the inner handler is
                    // there only to check its message.
                    throw;
                }
            },
            InvalidArgumentError);
    } else {
        EXPECT_THROW(TtmlParser().parseStream(stream, Encoding::Utf8), XmlError);
    }
    EXPECT_EQ(splitLines(testing::internal::GetCapturedStdout()).size(), c.outputLines);
}

INSTANTIATE_TEST_SUITE_P(Ttml, TtmlParserFailures, testing::ValuesIn(kTtmlFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimecodeCase {
    const char* text;
    // -1 stands both for unreadable text and for a time outside 32-bit milliseconds; readable
    // negative times come back as they are.
    std::int64_t milliseconds;
};

// Text is tried as days or a clock time first, then as ticks, 10'000 to a millisecond. 10675199
// still fits as days and so gives -1 for its size, but 10675200 is one day too many and is read as
// ticks: 1'067.52 ms, cut to 1'067. The 32-bit limits are inclusive: 21474836470000 ticks are
// exactly 2'147'483'647 ms, and 10'000'000 more give -1.
constexpr TimecodeCase kTimecodeCases[] = {
    {"00:00:01.500", 1'500},
    {"00:00:01", 1'000},
    {"00:00:01:12", 72'000}, // hours, minutes, seconds and frames read as days to seconds
    {"5", 432'000'000},      // a bare number is days
    {"-5", -432'000'000},
    {"24", 2'073'600'000},
    {"25", -1}, // 25 days pass 32-bit milliseconds
    {"10675199", -1},
    {"20000000", 2'000}, // too many days, so ticks
    {"20000000t", 2'000},
    {"20000000tt", 2'000},
    {" 20000000 ", 2'000},
    {"+20000000", 2'000},
    {"-20000000", -2'000},
    {"10675200", 1'067},
    {"21474836470000", 2'147'483'647},
    {"21474836480000", -1},
    {"-21474836480000", -2'147'483'648},
    {"99999999999999999999999", -1}, // does not fit 64 bits
    {"1.5s", -1},
    {"100ms", -1},
    {"t20000000", -1}, // only a trailing t is dropped
    {"", -1},
    {"2 0000000", -1},
};

// Calls the static reader directly, with no document rates: four fields are days to seconds here,
// while 00:00:01:15 on a paragraph in kTtmlCases has frames last. The trace names the text, which
// the compared numbers do not show.
TEST(TtmlParseTimecode, ReadsTimeSpanTextElseTicks) {
    for (const TimecodeCase& c : kTimecodeCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TtmlParser::parseTimecode(c.text), c.milliseconds);
    }
}

TEST(TtmlParser, IgnoresTheEncodingArgumentAndRereadsTheSameStream) {
    MemoryStream stream(
        R"(<tt xmlns="http://www.w3.org/ns/ttml"><p begin="0:0:1" end="0:0:2">Grüße</p></tt>)");
    const TtmlParser parser;
    // Either encoding would garble these UTF-8 bytes if it were used, so intact umlauts show that
    // the argument has no effect.
    const auto first = parser.parseStream(stream, Encoding::Utf16BigEndian);
    // Nothing rewinds the stream between the calls: parseStream has to go back to the start
    // itself, or the two results would differ.
    const auto second = parser.parseStream(stream, Encoding::Latin1);
    EXPECT_THAT(first, ElementsAre(cue(1'000, 2'000, "Grüße")));
    EXPECT_EQ(first, second);
    // The parser leaves the stream open for its caller.
    EXPECT_TRUE(stream.canRead());
}

// The failure is a StreamError, not the InvalidArgumentError that VttParser gives for streams of
// the same kinds.
TEST(TtmlParser, StreamsThatCannotSeekFailFromTheStream) {
    MemoryStream inner(R"(<tt><p begin="0:0:1" end="0:0:2">x</p></tt>)");
    ForwardOnlyStream forwardOnly(inner);
    EXPECT_THROW(TtmlParser().parseStream(forwardOnly, Encoding::Utf8), StreamError);
    // Read from an open stream, this text would fail for having no paragraph, so StreamError shows
    // that the closed stream is noticed first.
    MemoryStream closed("<tt/>");
    closed.close();
    EXPECT_THROW(TtmlParser().parseStream(closed, Encoding::Utf8), StreamError);
}

TEST(TtmlParser, SkippedParagraphLineNamesTheElementAndItsOffset) {
    // The offset is that of the element's name, just after its "<".
    const std::string xml = R"(<tt><p begin="0:0:1">x</p></tt>)";
    MemoryStream stream(xml);
    testing::internal::CaptureStdout();
    // The only paragraph is skipped, so the call throws as well; the printed line is collected
    // afterwards.
    EXPECT_THROW(TtmlParser().parseStream(stream, Encoding::Utf8), InvalidArgumentError);
    // Compared in full, with the number that sameOutputLine leaves open: "<tt>" takes offsets 0 to
    // 3, the next "<" is 4 and the name p is 5.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Exception raised when parsing xml node <p> at offset 5: the attribute \"end\" is missing\n");
}

TEST(TtmlParser, MalformedXmlReportsWhereReadingStopped) {
    MemoryStream stream("<tt><p begin='0:0:1' end='0:0:2'>x</q></tt>");
    try {
        TtmlParser().parseStream(stream, Encoding::Utf8);
        FAIL() << "parsed malformed XML";
    } catch (const XmlError& e) {
        EXPECT_THAT(e.what(), StartsWith("Start-end tags mismatch"));
        // The two opening tags fill offsets 0 to 32 and the mismatched closing tag starts at 34,
        // so 30 or less would point into text that is still well formed.
        EXPECT_GT(e.offset(), 30);
    }
}

} // namespace
} // namespace subtitles
