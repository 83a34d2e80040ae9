/*
 * Runs small XML documents through YtXmlFormatParser and checks what comes back: the cues, the
 * diagnostic lines on standard output, or the kind of exception. Documents that yield cues go
 * through parse(), which captures the output around the call; the tests that expect a failure do
 * their own capturing, because they look at the exception at the same time. Two tables drive
 * parameterised suites, one for documents with cues and one for documents refused as a whole, and
 * number reading is covered by loops over literals. The XML gives a start and a duration in
 * seconds, while the expected cues hold a start and an end in milliseconds.
 */
#include "subtitles/yt_xml_format_parser.hpp"

#include "subtitles/errors.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace subtitles {
namespace {

using ::testing::ElementsAre;

struct Parsed {
    std::vector<SubtitleItem> cues;
    std::string output; ///< what was written to standard output
};

// Parses in UTF-8 and returns the cues together with the captured output. An exception from the
// parser passes through to the caller, but the capture is closed first.
Parsed parse(const std::string& xml) {
    MemoryStream stream(xml);
    Parsed parsed;
    testing::internal::CaptureStdout();
    try {
        parsed.cues = YtXmlFormatParser().parseStream(stream, Encoding::Utf8);
    } catch (...) {
        // GoogleTest allows one capture of standard output at a time, so leaving this one open
        // would abort the test program at the next CaptureStdout().
        testing::internal::GetCapturedStdout();
        throw;
    }
    parsed.output = testing::internal::GetCapturedStdout();
    return parsed;
}

SubtitleItem cue(std::int32_t start, std::int32_t end, std::string line) {
    return {start, end, {std::move(line)}};
}

// One document that must parse. The name becomes part of the test's name, so it has to be unique
// in the table and made of letters, digits and underscores.
struct YtCase {
    const char* name;
    const char* xml;
    std::vector<SubtitleItem> cues;
    const char* output;
};

// Offsets in the expected output count from 0 and point at the element's name, just after its "<":
// "<transcript>" fills 0 to 11, the "<" of the first caption is 12, so 13 is reported. Bad
// elements are reported in document order while the readable ones still give cues. In the first
// case "&amp;#39;" becomes "&#39;" and stays so, since a second decoding would turn it into an
// apostrophe.
const YtCase kYtCases[] = {
    {"EntityLayerDecodedOnce",
     R"(<?xml version="1.0" encoding="utf-8" ?><transcript><text start="12.5" dur="3.25">It&amp;#39;s fine</text></transcript>)",
     {cue(12'500, 15'750, "It&#39;s fine")},
     ""},
    {"NestedMarkupGivesItsText",
     R"(<transcript>
  <text start="1" dur="2"><font color="#FFFFFF">Big</font> deal</text>
  <text start="3" dur="1"><![CDATA[a < b]]> &lt;i&gt;</text>
</transcript>)",
     {cue(1'000, 3'000, "Big deal"), cue(3'000, 4'000, "a < b <i>")},
     ""},
    {"ElementWithoutDurIsSkippedEvenWhenLast",
     R"(<transcript><text start="1" dur="1">one</text><text start="2">two</text></transcript>)",
     {cue(1'000, 2'000, "one")},
     "Exception raised when parsing xml node <text> at offset 47: the attribute \"dur\" is missing\n"},
    {"UnreadableNumbersAreSkipped",
     R"(<transcript><text start="abc" dur="1">a</text><text dur="1">b</text><text start="1" dur="1,5.0,0">c</text><text start="2" dur="2">d</text></transcript>)",
     {cue(2'000, 4'000, "d")},
     "Exception raised when parsing xml node <text> at offset 13: the attribute \"start\" is not a number\n"
     "Exception raised when parsing xml node <text> at offset 47: the attribute \"start\" is missing\n"
     "Exception raised when parsing xml node <text> at offset 69: the attribute \"dur\" is not a number\n"},
    {"OnlyElementsInNoNamespace",
     R"(<transcript xmlns:y="urn:y"><y:text start="1" dur="1">prefixed</y:text>
  <group xmlns="urn:x"><text start="2" dur="1">defaulted</text><text xmlns="" start="3" dur="1">undeclared</text></group>
  <text start="4" dur="1">plain</text></transcript>)",
     {cue(3'000, 4'000, "undeclared"), cue(4'000, 5'000, "plain")},
     ""},
    {"AnywhereInTheDocumentTheRootIncluded",
     R"(<text start="1" dur="1">root</text>)",
     {cue(1'000, 2'000, "root")},
     ""},
    {"NegativeDurationEndsBeforeTheStart",
     R"(<t><text start="5" dur="-2">back</text></t>)",
     {cue(5'000, 3'000, "back")},
     ""},
    {"EmptyContent", R"(<t><text start="0" dur="0"/></t>)", {cue(0, 0, "")}, ""},
};

class YtXmlCases : public testing::TestWithParam<YtCase> {};

TEST_P(YtXmlCases, ReadsCaptionsAndReportsSkippedElements) {
    const YtCase& c = GetParam();
    const Parsed parsed = parse(c.xml);
    EXPECT_EQ(parsed.cues, c.cues);
    EXPECT_EQ(parsed.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(YtXml, YtXmlCases, testing::ValuesIn(kYtCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A start and a duration as written in the XML, with the milliseconds expected for start and end.
// The end is the sum: "0.1" and "0.2" give 100 and 300. Both times are -1 where the value does not
// fit.
struct NumberCase {
    const char* start;
    const char* dur;
    std::int32_t startTime;
    std::int32_t endTime;
};

// Invariant single-precision reading; the products and the sum are single precision too.
constexpr NumberCase kNumberCases[] = {
    {"3600.123", "0", 3'600'123, 3'600'123},
    {"16777.217", "0", 16'777'216, 16'777'216}, // past 2^24 ms whole milliseconds are not exact
    {"0.1", "0.2", 100, 300},
    {"1,000.5", "1,0", 1'000'500, 1'010'500}, // commas are thousands separators
    {" 2 ", "\t1\n", 2'000, 3'000},
    {"+1.5", "-0.5", 1'500, 1'000},
    {"-1", "0", -1'000, -1'000},
    {"1e1", "1.5E-1", 10'000, 10'150},
    {".5", "5.", 500, 5'500},
    {"3e6", "0", -1, -1},  // 3,000,000,000 ms passes 32 bits: no time, not a wrapped one
    {"1e39", "1", -1, -1}, // beyond single precision: infinite
    {"1e-50", "0", 0, 0},
};

TEST(YtXmlNumbers, ReadInvariantSinglePrecision) {
    for (const NumberCase& c : kNumberCases) {
        // Names the row in a failure message, as all rows share one test.
        SCOPED_TRACE(std::string(c.start) + " / " + c.dur);
        const Parsed parsed =
            parse(std::string("<t><text start=\"") + c.start + "\" dur=\"" + c.dur + "\">x</text></t>");
        EXPECT_THAT(parsed.cues, ElementsAre(cue(c.startTime, c.endTime, "x")));
    }
}

// The bad number sits in the document's single caption, so skipping it leaves no cue and the parse
// must throw as well as print the diagnostic.
TEST(YtXmlNumbers, RejectTextOutsideTheNumberShape) {
    // Grouping commas are refused at the front (",5") and after the decimal point ("1,5.0,0"). The
    // last entry is a digit outside ASCII.
    for (const char* text : {"", " ", "abc", ",5", "1.2.3", "1,5.0,0", "1e", "1e+", "0x10", "1 2", "NaN",
                             "Infinity", "--1", "1-", "١"}) {
        SCOPED_TRACE(text);
        MemoryStream stream(std::string("<t><text start=\"") + text + "\" dur=\"1\">x</text></t>");
        testing::internal::CaptureStdout();
        EXPECT_THROW(YtXmlFormatParser().parseStream(stream, Encoding::Utf8), InvalidArgumentError);
        EXPECT_EQ(
            testing::internal::GetCapturedStdout(),
            "Exception raised when parsing xml node <text> at offset 4: the attribute \"start\" is not a "
            "number\n");
    }
}

// InvalidArgument stands for well-formed XML without a usable caption, Xml for text that is not
// well-formed XML.
enum class Failure { InvalidArgument, Xml };

struct YtFailureCase {
    const char* name;
    const char* xml;
    Failure kind;
};

// A namespace can lead to either kind: captions in a declared one are merely passed over, which
// leaves no cue, whereas an undeclared prefix is an error of the XML itself.
const YtFailureCase kYtFailureCases[] = {
    {"NoTextElement", R"(<transcript><caption start="1" dur="1">x</caption></transcript>)",
     Failure::InvalidArgument},
    {"AllCaptionsInANamespace",
     R"(<transcript xmlns="http://example.com/timedtext"><text start="1" dur="1">x</text></transcript>)",
     Failure::InvalidArgument},
    {"NoCaptionReadable", R"(<transcript><text start="1">x</text></transcript>)", Failure::InvalidArgument},
    {"WebVttText", "WEBVTT\n\n00:01.000 --> 00:02.000\n<text start=\"1\" dur=\"1\">x</text>\n", Failure::Xml},
    {"Empty", "", Failure::Xml},
    {"Unclosed", R"(<transcript><text start="1" dur="1">x</transcript>)", Failure::Xml},
    {"UndeclaredPrefix", R"(<transcript><yt:text start="1" dur="1">x</yt:text></transcript>)", Failure::Xml},
};

class YtXmlFailures : public testing::TestWithParam<YtFailureCase> {};

TEST_P(YtXmlFailures, FailWithTheirKind) {
    const YtFailureCase& c = GetParam();
    MemoryStream stream(c.xml);
    testing::internal::CaptureStdout();
    if (c.kind == Failure::InvalidArgument) {
        try {
            YtXmlFormatParser().parseStream(stream, Encoding::Utf8);
            // Reached when the parser returns normally, which would otherwise let the test pass
            // without an exception.
            ADD_FAILURE() << "parsed";
        } catch (const InvalidArgumentError& e) {
            EXPECT_STREQ(e.what(), "Stream is not in a valid Youtube XML format");
        }
    } else {
        EXPECT_THROW(YtXmlFormatParser().parseStream(stream, Encoding::Utf8), XmlError);
    }
    // Ends the capture and drops the text; what is printed before a failure is not compared here.
    testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(YtXml, YtXmlFailures, testing::ValuesIn(kYtFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wrapped document is a valid one, so the failure can come from the stream alone, and it must
// arrive as StreamError, not as one of the parser's format errors.
TEST(YtXmlFormatParser, StreamsThatCannotSeekFailFromTheStream) {
    MemoryStream inner(R"(<t><text start="1" dur="1">x</text></t>)");
    ForwardOnlyStream forwardOnly(inner);
    EXPECT_THROW(YtXmlFormatParser().parseStream(forwardOnly, Encoding::Utf8), StreamError);
}

// Honouring either encoding argument would garble the UTF-8 bytes of the umlaut and the sharp s.
// The second call gets the stream as the first one left it, so equal results show that the parser
// goes back to the beginning by itself.
TEST(YtXmlFormatParser, IgnoresTheEncodingArgumentAndRereadsTheSameStream) {
    MemoryStream stream(R"(<t><text start="1" dur="1">Grüße</text></t>)");
    const YtXmlFormatParser parser;
    const auto first = parser.parseStream(stream, Encoding::Utf16LittleEndian);
    EXPECT_THAT(first, ElementsAre(cue(1'000, 2'000, "Grüße")));
    EXPECT_EQ(parser.parseStream(stream, Encoding::Latin1), first);
}

} // namespace
} // namespace subtitles
