/*
 * Exercises the front end that hands a stream to one format parser after another until one returns
 * cues. A recorder mirrors a table of parsers with wrappers that log their format's name before
 * delegating, so a test can check both the cues and the attempts made. The remaining tests cover
 * the order of attempts, streams that cannot seek, the message after the last failure and the
 * guess made from a file name.
 */
#include "subtitles/errors.hpp"
#include "subtitles/sub_parser.hpp"

#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace subtitles {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Cues = std::vector<SubtitleItem>;

constexpr const char* kSubRip = "1\n00:00:01,000 --> 00:00:02,500\nHello\n";
// The text after the ninth comma of the Dialogue line has a comma of its own, so the cue is right
// only if the last column takes the whole rest of the line.
constexpr const char* kSsa = R"([Script Info]
Title: Test

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,Hello, world
)";
// The apostrophe is escaped twice: XML decoding turns &amp;#39; into &#39;, and the expected cue
// keeps that form. The end time is start plus duration, so 12.5 and 3.25 seconds give 15,750 ms.
constexpr const char* kYoutube = R"(<?xml version="1.0" encoding="utf-8"?>
<transcript><text start="12.5" dur="3.25">It&amp;#39;s fine</text><text start="16" dur="1">Next</text></transcript>
)";

// Wraps each parser of a table to record the order in which they are tried.
class RecordingParser final : public CueParser {
public:
    RecordingParser(const SubtitlesFormat& format, const CueParser& inner, std::vector<std::string>& log)
        : m_format(format), m_inner(inner), m_log(log) {}
    std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding) const override {
        // The name is logged before the call, so a parser that throws is still recorded. The log
        // is held by reference, which lets this const method append to it.
        m_log.emplace_back(m_format.name);
        return m_inner.parseStream(stream, encoding);
    }

private:
    // The wrapper owns none of these; the format, the inner parser and the log must all outlive
    // it.
    const SubtitlesFormat& m_format;
    const CueParser& m_inner;
    std::vector<std::string>& m_log;
};

// Owns the wrappers and the log they share, while its table holds plain pointers to them. It has
// to stay where it was built: after a move the wrappers would still refer to the log of the old
// object.
struct Recorder {
    std::vector<std::string> tried;
    std::vector<std::unique_ptr<RecordingParser>> parsers;
    SubParser::FormatTable table;

    explicit Recorder(const SubParser::FormatTable& source) {
        for (const auto& [format, parser] : source) {
            parsers.push_back(std::make_unique<RecordingParser>(*format, *parser, tried));
            // The format pointer is passed on unchanged, so the table looks the same to the code
            // under test. The wrapper's address stays valid while the vector grows, because only
            // the unique_ptr moves.
            table.emplace_back(format, parsers.back().get());
        }
    }
};

std::vector<std::string> names(const SubParser::FormatTable& table) {
    std::vector<std::string> result;
    for (const auto& entry : table) {
        result.emplace_back(entry.first->name);
    }
    return result;
}

// The preferred format comes first and the other six follow in a fixed order. Each row still names
// all seven formats, so a wrong preference costs extra attempts but rules no format out.
TEST(SubParser, OrdersAttemptsByClosenessToThePreferredName) {
    const struct {
        const SubtitlesFormat& preferred;
        std::vector<std::string> order;
    } cases[] = {
        {SubtitlesFormat::kSubRip,
         {"SubRip", "SubStationAlpha", "TTML", "SubViewer", "WebVTT", "MicroDvd", "YoutubeXml"}},
        {SubtitlesFormat::kMicroDvd,
         {"MicroDvd", "SubRip", "SubViewer", "SubStationAlpha", "TTML", "WebVTT", "YoutubeXml"}},
        {SubtitlesFormat::kSubViewer,
         {"SubViewer", "TTML", "SubStationAlpha", "SubRip", "WebVTT", "MicroDvd", "YoutubeXml"}},
        {SubtitlesFormat::kSubStationAlpha,
         {"SubStationAlpha", "SubRip", "TTML", "SubViewer", "WebVTT", "MicroDvd", "YoutubeXml"}},
        {SubtitlesFormat::kTtml,
         {"TTML", "SubRip", "SubViewer", "SubStationAlpha", "WebVTT", "YoutubeXml", "MicroDvd"}},
        {SubtitlesFormat::kWebVtt,
         {"WebVTT", "YoutubeXml", "TTML", "SubRip", "SubViewer", "SubStationAlpha", "MicroDvd"}},
        {SubtitlesFormat::kYoutubeXml,
         {"YoutubeXml", "WebVTT", "TTML", "SubRip", "SubViewer", "SubStationAlpha", "MicroDvd"}},
    };
    const SubParser parser;
    EXPECT_THAT(names(parser.table()), ElementsAreArray({"SubRip", "MicroDvd", "SubViewer", "SubStationAlpha",
                                                         "TTML", "WebVTT", "YoutubeXml"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred.name);
        EXPECT_THAT(names(parser.tableFavouring(c.preferred)), ElementsAreArray(c.order));
    }
}

TEST(SubParser, TriesParsersUntilOneYieldsCues) {
    const SubParser parser;
    Recorder inOrder(parser.table());
    MemoryStream ssa(kSsa);
    const Cues cues = parser.parseStream(ssa, Encoding::Utf8, &inOrder.table);
    EXPECT_EQ(cues, (Cues{{1'500, 4'000, {"Hello, world"}}}));
    // The three parsers ahead of SubStationAlpha yield nothing for this text, and those behind it
    // are not tried once cues have been found.
    EXPECT_THAT(inOrder.tried, ElementsAreArray({"SubRip", "MicroDvd", "SubViewer", "SubStationAlpha"}));

    Recorder favoured(parser.tableFavouring(SubtitlesFormat::kSubStationAlpha));
    // The stream was already read by the parse above and is not rewound here, so parseStream
    // itself must begin at the start again.
    EXPECT_EQ(parser.parseStream(ssa, Encoding::Utf8, &favoured.table), cues);
    EXPECT_THAT(favoured.tried, ElementsAreArray({"SubStationAlpha"}));
}

TEST(SubParser, ReadsByContentNotByName) {
    const SubParser parser;
    MemoryStream srt(kSubRip);
    EXPECT_EQ(parser.parseStream(srt), (Cues{{1'000, 2'500, {"Hello"}}}));
    MemoryStream ssa(kSsa);
    // The preferred format is only a hint: the content is SubStationAlpha, and it is still read
    // when TTML is asked for first.
    EXPECT_EQ(parser.parseStream(ssa, Encoding::Utf8, &SubtitlesFormat::kTtml),
              (Cues{{1'500, 4'000, {"Hello, world"}}}));
}

TEST(SubParser, AnEmptyResultIsAFailedAttempt) {
    // The WebVTT parser accepts almost any text with no cue; the YouTube file behind it must still be read.
    const SubParser parser;
    Recorder inOrder(parser.table());
    MemoryStream youtube(kYoutube);
    const Cues cues = parser.parseStream(youtube, Encoding::Utf8, &inOrder.table);
    EXPECT_EQ(cues, (Cues{{12'500, 15'750, {"It&#39;s fine"}}, {16'000, 17'000, {"Next"}}}));
    EXPECT_EQ(inOrder.tried.back(), "YoutubeXml");
    MemoryStream again(kYoutube);
    EXPECT_EQ(parser.parseStream(again, Encoding::Utf8, &SubtitlesFormat::kYoutubeXml), cues);

    // When no parser finds a cue the call throws; it does not return an empty list.
    MemoryStream stray("just some words\nin a text file\n");
    EXPECT_THROW(parser.parseStream(stray), InvalidArgumentError);
}

// Builds the whole expected message, since the matcher compares it exactly. The two sentences are
// joined without a space after the first colon, and the excerpt follows a line break.
std::string finalMessage(const std::string& excerpt) {
    return "All the subtitles parsers failed to parse the following stream:"
           "Parsing of subtitle stream failed. Beginning of sub stream:\n" +
           excerpt;
}

TEST(SubParser, TheFinalFailureQuotesOnlyWhatWasRead) {
    const SubParser parser;
    MemoryStream spaces("          ");
    EXPECT_THAT([&] { parser.parseStream(spaces); },
                ::testing::ThrowsMessage<InvalidArgumentError>(finalMessage("          ")));
    MemoryStream empty("");
    EXPECT_THAT([&] { parser.parseStream(empty); },
                ::testing::ThrowsMessage<InvalidArgumentError>(finalMessage("")));

    // A long stream is quoted to 500 characters, counted as characters, not bytes.
    std::string longText;
    for (int i = 0; i < 600; ++i) {
        // Each round adds two characters in three bytes, an accented letter and a space. The text
        // has 1,200 characters, and the first 500 are 250 rounds, or 750 bytes; a limit counted in
        // bytes would quote less.
        longText += "\xC3\xA9 ";
    }
    std::string expected;
    for (int i = 0; i < 250; ++i) {
        expected += "\xC3\xA9 ";
    }
    MemoryStream longStream(longText + "\n");
    EXPECT_THAT([&] { parser.parseStream(longStream); },
                ::testing::ThrowsMessage<InvalidArgumentError>(finalMessage(expected)));

    // A stream that cannot seek is quoted from the copy the parsers read.
    test::PipeStream pipe("no cue here");
    // By the time the message is built the pipe has been read to its end and cannot be rewound, so
    // the excerpt can only come from the copy.
    EXPECT_THAT([&] { parser.parseStream(pipe); },
                ::testing::ThrowsMessage<InvalidArgumentError>(finalMessage("no cue here")));
}

TEST(SubParser, CopiesAStreamThatCannotSeek) {
    const SubParser parser;
    test::PipeStream pipe(kSubRip);
    EXPECT_EQ(parser.parseStream(pipe), (Cues{{1'000, 2'500, {"Hello"}}}));

    MemoryStream closed(kSubRip);
    closed.close();
    // A closed stream is reported with its own message and not with the one that quotes an
    // excerpt.
    EXPECT_THAT([&] { parser.parseStream(closed); },
                ::testing::ThrowsMessage<InvalidArgumentError>("Cannot parse a non-readable stream"));
    // The logging helper answers with a sentence instead of throwing, so building an error message
    // from a closed stream does not hide the first error.
    EXPECT_EQ(SubParser::logFirstCharactersOfStream(closed, 500, Encoding::Utf8),
              "Tried to log the first 500 characters of a closed stream");
}

TEST(SubParser, NamesTheMostLikelyFormat) {
    // Letter case is ignored, and a longer ending that begins with a known extension still
    // matches, as in x.subx. MicroDvd and SubViewer share an extension, and the one earlier in the
    // table wins. A dot in a directory name does not count as an extension, and a name without a
    // match gives null.
    const struct {
        const char* name;
        const SubtitlesFormat* format;
    } cases[] = {
        {"movie.en.SRT", &SubtitlesFormat::kSubRip},
        {"a.sub", &SubtitlesFormat::kMicroDvd},
        {"x.ssa", &SubtitlesFormat::kSubStationAlpha},
        {"x.ttml", &SubtitlesFormat::kTtml},
        {"x.Vtt", &SubtitlesFormat::kWebVtt},
        {"x.subx", &SubtitlesFormat::kMicroDvd},
        {"x.srt2", &SubtitlesFormat::kSubRip},
        {"movie", nullptr},
        {"movie.", nullptr},
        {"", nullptr},
        {"/storage/subs.d/movie", nullptr},
        {"x.ass", nullptr},
        {"x.xml", nullptr},
        {"x.txt", nullptr},
        {"/storage/films/x.srt", &SubtitlesFormat::kSubRip},
    };
    const SubParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares addresses, so the result must point at the shared format object and not at an
        // equal copy.
        EXPECT_EQ(parser.mostLikelyFormat(c.name), c.format);
    }
}

TEST(SubtitlesFormat, KnowsTheSevenFormatsInOrder) {
    std::vector<std::string> formatNames;
    for (const SubtitlesFormat* format : SubtitlesFormat::kSupportedFormats) {
        formatNames.emplace_back(format->name);
    }
    EXPECT_THAT(formatNames, ElementsAreArray({"SubRip", "MicroDvd", "SubViewer", "SubStationAlpha", "TTML",
                                               "WebVTT", "YoutubeXml"}));
    // Without an extension this format cannot be guessed from a file name; it is found by its
    // content or by an explicit preference.
    EXPECT_FALSE(SubtitlesFormat::kYoutubeXml.extension.has_value());
    EXPECT_EQ(SubtitlesFormat::kMicroDvd.extension, SubtitlesFormat::kSubViewer.extension);
}

} // namespace
} // namespace subtitles
