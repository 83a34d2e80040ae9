/*
 * Checks how MicroDVD text becomes cues in milliseconds, and which message or exception goes with
 * it. Times are frames divided by a rate, taken from the first cue line if its text is a plain
 * number and otherwise from the parser's default. Most tests parse whole files through a helper
 * that also captures standard output; a few call the line and rate functions directly.
 * InvalidArgumentError stands for an unusable stream or a file without cues, InvalidDataError for
 * a bad line after the first cue line, and std::out_of_range for a frame number past 32 bits.
 */
#include "subtitles/microdvd_parser.hpp"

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

struct Parsed {
    std::vector<SubtitleItem> cues;
    std::string standardOutput;
};

Parsed parse(std::string text, const MicroDvdParser& parser = MicroDvdParser()) {
    MemoryStream stream(std::move(text));
    testing::internal::CaptureStdout();
    Parsed parsed;
    try {
        parsed.cues = parser.parseStream(stream, Encoding::Utf8);
    } catch (...) {
        // GoogleTest allows one capture of standard output at a time, so it has to end before the
        // exception leaves; otherwise the next call to this helper would abort the run.
        testing::internal::GetCapturedStdout();
        throw;
    }
    parsed.standardOutput = testing::internal::GetCapturedStdout();
    return parsed;
}

// The rate is passed as text, because the message must show 23.976 as written and not the longer
// value of the nearest float.
std::string noRateLine(std::string_view firstLine, std::string_view rate = "25") {
    return "Couldn't extract frame rate of sub file with first line " + std::string(firstLine) +
           ". We use the default frame rate: " + std::string(rate) + "\n";
}

struct MicroDvdCase {
    const char* name;
    std::string text;
    std::vector<SubtitleItem> cues;
    // Compared even when empty, so a case without a message also proves that nothing was printed.
    std::string standardOutput;
};

TEST(MicroDvdParser, ReadsCueLines) {
    // At 25 frames a second a frame lasts 40 ms, so {25}{50} is 1000 to 2000. Fractions are cut
    // toward zero: at 23.976, frame 100 is 4170.8 ms and gives 4170, and frame -5 is -208.5 ms and
    // gives -208. A cue without text is dropped if it comes first and kept with no lines if it
    // comes later.
    const MicroDvdCase cases[] = {
        {"a frame-rate line sets the rate and is dropped",
         "{1}{1}23.976\n{100}{200}Hello|World\n",
         {cue(4'170, 8'341, {"Hello", "World"})},
         ""},
        {"rate 23.976 as a float: 41, 41708 and -208 ms",
         "{1}{1}23.976\n{1}{1000}a\n{-5}{0}b\n",
         {cue(41, 41'708, {"a"}), cue(-208, 0, {"b"})},
         ""},
        {"no frame rate: the first cue stays and a line goes to standard output",
         "{0}{25}Hi\n{100}{1001}Bye",
         {cue(0, 1'000, {"Hi"}), cue(4'000, 40'040, {"Bye"})},
         noRateLine("{0}{25}Hi")},
        {"header lines before the first cue line are skipped",
         "# a comment\n\n  \nwhatever {1}{2}\n{25}{50}x\n",
         {cue(1'000, 2'000, {"x"})},
         noRateLine("{25}{50}x")},
        {"a first cue without text is dropped; the default rate holds",
         "{1}{2}\n{25}{50}x\n",
         {cue(1'000, 2'000, {"x"})},
         ""},
        {"brackets of either kind, mixed",
         "{1}{1}25\n{10]{20}x\n[10][20]y\n",
         {cue(400, 800, {"x"}), cue(400, 800, {"y"})},
         ""},
        {"empty pieces between separators are dropped, nothing trimmed",
         "{1}{1}25\n{1}{2}a||b|\n{1}{2} c | d\n",
         {cue(40, 80, {"a", "b"}), cue(40, 80, {" c ", " d"})},
         ""},
        {"a cue with no text after the first is kept empty", "{1}{1}25\n{1}{2}\n", {cue(40, 80, {})}, ""},
        {"braces in the text are not codes", "{1}{1}25\n{1}{2}{y:i}x\n", {cue(40, 80, {"{y:i}x"})}, ""},
        {"rates with a lone point are numbers", "{1}{1}50.\n{50}{100}x\n", {cue(1'000, 2'000, {"x"})}, ""},
        {"CRLF and CR endings",
         "{1}{1}25\r\n{25}{50}x\r{50}{75}y",
         {cue(1'000, 2'000, {"x"}), cue(2'000, 3'000, {"y"})},
         ""},
    };
    for (const MicroDvdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Catching here turns an unexpected exception into a failure of this case, so the rest of
        // the table still runs.
        try {
            const Parsed parsed = parse(c.text);
            EXPECT_EQ(parsed.cues, c.cues);
            EXPECT_EQ(parsed.standardOutput, c.standardOutput);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(MicroDvdParser, FirstTextsThatAreNotPlainNumbersKeepTheDefaultRate) {
    // Near misses of a number: a rate is digits with at most one point, without sign, blank, comma
    // or exponent, and a lone point has no digit. The line is then an ordinary first cue, so it
    // stays in the result and the message is printed.
    for (const char* text : {" 25", "+25", "25,0", "25 ", "2.5.0", "1e2", ".", "-25", "twenty-five"}) {
        SCOPED_TRACE(text);
        const std::string first = std::string("{25}{50}") + text;
        const Parsed parsed = parse(first + "\n{50}{75}y\n");
        EXPECT_EQ(parsed.cues, (std::vector{cue(1'000, 2'000, {text}), cue(2'000, 3'000, {"y"})}));
        EXPECT_EQ(parsed.standardOutput, noRateLine(first));
    }
}

TEST(MicroDvdParser, AnUnusableFrameRateFallsBackToTheDefault) {
    // Rate 0 would divide by zero; a rate past the float range reads as infinity.
    for (const char* rate : {"0", "0.0", "000", "0.0000000000000000000000000000000000000000000000001",
                             "1000000000000000000000000000000000000000000000000000"}) {
        SCOPED_TRACE(rate);
        const Parsed parsed = parse(std::string("{1}{1}") + rate + "\n{25}{50}x\n");
        // The text still counts as a frame-rate line although its value cannot be used, so the
        // line is dropped and no message appears. The cue times show the rate of 25.
        EXPECT_EQ(parsed.cues, (std::vector{cue(1'000, 2'000, {"x"})}));
        EXPECT_EQ(parsed.standardOutput, "");
    }
    // The default comes from the constructor: 25 / 23.976 is 1.0427 seconds, cut to 1042 ms.
    const Parsed parsed = parse("{0}{25}Hi\n", MicroDvdParser(23.976f));
    EXPECT_EQ(parsed.cues, (std::vector{cue(0, 1'042, {"Hi"})}));
    EXPECT_EQ(parsed.standardOutput, noRateLine("{0}{25}Hi", "23.976"));
}

TEST(MicroDvdParser, TimesBeyond32BitMillisecondsAreNoTime) {
    // Frame 53687091 times 40 ms is 2147483640, still within 32 bits; the next frame gives
    // 2147483680 and becomes -1. A float cannot hold 2147483640 exactly, so the calculation needs
    // more precision than that. The last line uses the largest and smallest frame numbers that can
    // be read.
    const Parsed parsed = parse("{1}{1}25\n{53687091}{53687092}edge\n{2147483647}{-2147483648}far\n");
    EXPECT_EQ(parsed.cues, (std::vector{cue(2'147'483'640, -1, {"edge"}), cue(-1, -1, {"far"})}));
    // Unusable rates reaching parseLine directly give no time rather than undefined casts.
    const MicroDvdParser parser;
    // Dividing by 0 gives infinity for frame 1 and NaN for frame 0, and both must end as -1.
    EXPECT_EQ(parser.parseLine("{1}{0}x", 0.0f), cue(-1, -1, {"x"}));
    EXPECT_EQ(parser.parseLine("{1}{2}x", std::numeric_limits<float>::quiet_NaN()), cue(-1, -1, {"x"}));
    // A frame number past 32 bits does not read as a number.
    EXPECT_THROW(parse("{1}{1}25\n{2147483648}{1}x\n"), std::out_of_range);
}

struct MicroDvdFailure {
    const char* name;
    std::string text;
    // The whole exception text in the first table below, but only the quoted line in the second.
    std::string message;
};

TEST(MicroDvdParser, FailsWithItsMessages) {
    // Lines before the first cue line are skipped, so plain text simply runs out without a cue. In
    // the last case the pieces between the separators are all empty, so the first cue is dropped,
    // and the empty line after it is no error.
    const MicroDvdFailure notMicroDvd[] = {
        {"empty", "", "Stream is not in a valid MicroDVD format"},
        {"no cue line", "hello\nworld\n", "Stream is not in a valid MicroDVD format"},
        {"only the frame-rate line", "{1}{1}25", "Stream is not in a valid MicroDVD format"},
        {"only a cue without text", "{1}{2}|||\n\n", "Stream is not in a valid MicroDVD format"},
    };
    for (const MicroDvdFailure& c : notMicroDvd) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.text);
            // Reached only if nothing was thrown. It records a failure and does not stop the loop.
            ADD_FAILURE() << "parsed";
        } catch (const InvalidArgumentError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // After the first cue line the parser is strict: a line that is not empty must have the cue
    // shape, even if it holds nothing but blanks.
    const MicroDvdFailure badLines[] = {
        {"a line of blanks after the first cue", "{1}{1}25\n{1}{2}x\n   \n", "   "},
        {"a comment after the first cue", "{1}{2}x\n# note\n", "# note"},
        {"a frame without digits", "{1}{1}25\n{}{2}x\n", "{}{2}x"},
    };
    for (const MicroDvdFailure& c : badLines) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const InvalidDataError& e) {
            EXPECT_EQ(e.what(), "The subtitle file line " + c.message +
                                    " is not in the micro dvd format. We stop the process.");
        }
    }
}

TEST(MicroDvdParser, RefusesStreamsItCannotRewindOrRead) {
    MemoryStream inner("{1}{2}x\n");
    ForwardOnlyStream forwardOnly(inner);
    // Each stream lacks one of the two abilities, so the exact texts show that both flags are
    // reported and in which order.
    try {
        MicroDvdParser().parseStream(forwardOnly, Encoding::Utf8);
        ADD_FAILURE() << "parsed";
    } catch (const InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                     "isSeekable: False - isReadable: True");
    }
    UnreadableStream unreadable;
    try {
        MicroDvdParser().parseStream(unreadable, Encoding::Utf8);
        ADD_FAILURE() << "parsed";
    } catch (const InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Stream must be seekable and readable in a subtitles parser. Operation interrupted; "
                     "isSeekable: True - isReadable: False");
    }
    // A closed stream is refused with the same exception type.
    inner.close();
    EXPECT_THROW(MicroDvdParser().parseStream(inner, Encoding::Utf8), InvalidArgumentError);
}

TEST(MicroDvdParser, ReadsFrameRates) {
    const MicroDvdParser parser(30.0f);
    // Starts at a value no call produces, to show that the output is written on failure too: empty
    // text gives the default 30, malformed text gives 0. Callers therefore have to look at the
    // return value, not at the rate.
    float rate = -1.0f;
    EXPECT_FALSE(parser.tryExtractFrameRate("", rate));
    EXPECT_EQ(rate, 30.0f);
    EXPECT_TRUE(parser.tryExtractFrameRate("23.976", rate));
    EXPECT_EQ(rate, 23.976f);
    EXPECT_TRUE(parser.tryExtractFrameRate(".5", rate));
    EXPECT_EQ(rate, 0.5f);
    EXPECT_FALSE(parser.tryExtractFrameRate("2,5", rate));
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(parser.defaultFrameRate, 30.0f);
    EXPECT_EQ(MicroDvdParser().defaultFrameRate, 25.0f);
    // The text after the second bracket may be missing, but that bracket may not, and nothing may
    // stand before the first.
    EXPECT_TRUE(parser.isMicroDvdLine("{1}[2]"));
    EXPECT_FALSE(parser.isMicroDvdLine(" {1}{2}x"));
    EXPECT_FALSE(parser.isMicroDvdLine("{1}{2"));
}

TEST(MicroDvdParser, BadInputParsesOrFailsWithItsMessages) {
    const std::string valid = std::string("{1}{1}25\n{25}{50}Hello|World\n");
    for (const BadInput& input : badInputs(valid, "{1}{1}25\n{1}{2}", "xy")) {
        SCOPED_TRACE(input.name);
        MemoryStream stream(input.bytes);
        testing::internal::CaptureStdout();
        // Cues or one of the three exceptions below are accepted for each input. Another exception
        // type would leave the loop and fail the test.
        try {
            MicroDvdParser().parseStream(stream, input.encoding);
        } catch (const InvalidArgumentError& e) {
            EXPECT_STREQ(e.what(), "Stream is not in a valid MicroDVD format");
        } catch (const InvalidDataError& e) {
            EXPECT_TRUE(startsWithAny(e.what(), {"The subtitle file line "})) << e.what();
        } catch (const std::out_of_range&) {
            // A frame number past 32 bits.
        }
        // Reached after success and after each caught exception, so that the capture is closed
        // before the next input opens one. The text is discarded because some inputs may print the
        // frame-rate message.
        testing::internal::GetCapturedStdout();
    }

    // The same file in UTF-16 with its mark decodes to the same cues.
    MemoryStream utf16(utf16LittleEndian(valid));
    testing::internal::CaptureStdout();
    // The call names UTF-8, so the cues come out right only if the mark overrides it.
    EXPECT_EQ(MicroDvdParser().parseStream(utf16, Encoding::Utf8),
              (std::vector{cue(1'000, 2'000, {"Hello", "World"})}));
    testing::internal::GetCapturedStdout();
}

} // namespace
} // namespace subtitles
