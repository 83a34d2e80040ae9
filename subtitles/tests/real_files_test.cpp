// Files as they come from the world: the format the content shows, the encoding the bytes are in,
// the film's frame rate, and text of one format that a lenient parser of another would take.

#include "subtitles/content_format.hpp"
#include "subtitles/encoding.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/sub_parser.hpp"
#include "subtitles/vtt_parser.hpp"

#include "test_support.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace subtitles {
namespace {

using namespace test;
using Cues = std::vector<SubtitleItem>;

// Binary mode keeps line endings and non-UTF-8 bytes as they are on disk, which the encoding tests
// depend on. A file that can't be opened leaves the stream failed, so the expectation reports its
// name, but the test goes on with an empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MATINEE_SUBTITLE_FIXTURES) + "/files/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << name;
    return bytes.str();
}

// Each call has its own parser and a stream that owns the bytes, so no position or state carries
// over between the checks of one test.
ParseResult parseBytes(std::string bytes, ParseOptions options = {}) {
    MemoryStream stream(std::move(bytes));
    return SubParser().parse(stream, options);
}

TEST(FormatFromContent, NamesTheFormatAFileShows) {
    const struct {
        const char* name;
        std::string start;
        // The expected format is compared by address, so it must be one of the shared
        // SubtitlesFormat objects. Null means that the content alone doesn't settle the format.
        const SubtitlesFormat* format;
    } cases[] = {
        {"WebVTT signature", "WEBVTT\n\n00:01.000 --> 00:02.000\nx\n", &SubtitlesFormat::kWebVtt},
        {"WebVTT signature with a title, behind a mark", "\xEF\xBB\xBFWEBVTT - a film\n", &SubtitlesFormat::kWebVtt},
        {"WebVTT in UTF-16", utf16LittleEndian("WEBVTT\n"), &SubtitlesFormat::kWebVtt},
        {"SubStation script info", "[Script Info]\nTitle: x\n", &SubtitlesFormat::kSubStationAlpha},
        {"SubStation events only, after blank lines", "\n\n[Events]\nFormat: Start, End, Text\n",
         &SubtitlesFormat::kSubStationAlpha},
        {"TTML root after a declaration and a comment",
         "<?xml version=\"1.0\"?>\n<!-- a -> b -->\n<tt xmlns=\"http://www.w3.org/ns/ttml\">",
         &SubtitlesFormat::kTtml},
        {"TTML root with a prefix", "<tt:tt xmlns:tt=\"http://www.w3.org/ns/ttml\">", &SubtitlesFormat::kTtml},
        {"YouTube timed text", "<?xml version=\"1.0\"?><timedtext format=\"3\">", &SubtitlesFormat::kYoutubeXml},
        {"YouTube transcript", "<transcript><text start=\"1\" dur=\"1\">x</text>", &SubtitlesFormat::kYoutubeXml},
        {"MicroDVD", "{1}{1}23.976\n{10}{20}Hello\n", &SubtitlesFormat::kMicroDvd},
        {"SubRip shows nothing", "1\n00:00:01,000 --> 00:00:02,000\nHi\n", nullptr},
        {"brackets are not MicroDVD's own mark", "[10][20]Hello\n", nullptr},
        {"another XML root", "<?xml version=\"1.0\"?><html>", nullptr},
        {"the signature must open the file", "\nNOTE\nWEBVTT\n", nullptr},
        {"empty", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatFromContent(c.start), c.format);
    }
    // The content is asked first and the extension only when the content shows nothing: script
    // info beats ".vtt", plain SubRip text leaves the choice to ".vtt", and a name without an
    // extension yields null.
    const SubParser parser;
    EXPECT_EQ(parser.preferredFormat("[Script Info]\n", "film.vtt"), &SubtitlesFormat::kSubStationAlpha);
    EXPECT_EQ(parser.preferredFormat("1\n00:00:01,000 --> 00:00:02,000\n", "film.vtt"), &SubtitlesFormat::kWebVtt);
    EXPECT_EQ(parser.preferredFormat("1\n", "film"), nullptr);
}

// The SubRip parser can succeed on foreign text without reading any time. "00:01.000" has too few
// digit groups for it, so the cue comes back with -1 for both times instead of an error. Such a
// result has to be discarded for the next format to get its turn; otherwise these files would come
// out as untimed SubRip cues.
TEST(SubParser, AResultWithoutATimedCueIsAFailedAttempt) {
    // Every one of these holds an arrow, which the SubRip parser, tried first, takes for a timecode line.
    const struct {
        const char* name;
        std::string text;
        const SubtitlesFormat* format;
        Cues cues;
    } cases[] = {
        {"TTML with a comment", fixture("ttml_comment_offsets.ttml"), &SubtitlesFormat::kTtml,
         {cue(760, 3'450, {"Offset times<br/>in seconds"}),
          cue(4'000, 6'500, {R"(<span tts:fontStyle="italic">begin and dur</span>)"}),
          cue(500, 6'000, {"a long one, from milliseconds to minutes"})}},
        {"WebVTT without hours", fixture("webvtt_no_hours.vtt"), &SubtitlesFormat::kWebVtt,
         {cue(1'000, 4'000, {"Never drink liquid nitrogen."}),
          cue(5'250, 9'500, {"\u2014 It will perforate your stomach.", "\u2014 You could die."}),
          cue(62'000, 64'000, {"A minute later."})}},
        {"SubStation with fonts after the events", fixture("ass_comments_fonts.ass"),
         &SubtitlesFormat::kSubStationAlpha,
         {cue(0, 2'000, {"From the first frame"}),
          cue(2'500, 5'000, {R"({\an8}{\i1}Top{\i0} and\Nsecond line)"})}},
    };
    const SubParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Found by trying, in the old fixed order, and at once by the content.
        MemoryStream plain(c.text);
        // parseStream gives the cues alone, while parse also reports the format that produced
        // them. Both routes have to end in the same cues.
        EXPECT_EQ(parser.parseStream(plain), c.cues);
        const ParseResult result = parseBytes(c.text);
        EXPECT_EQ(result.cues, c.cues);
        EXPECT_EQ(result.format, c.format);
    }
    MemoryStream untimed("a -> b\nc\n");
    // The arrow makes this a cue without times for the SubRip parser. As that doesn't count as a
    // result and no other format reads the text, the caller gets an exception, not cues at -1.
    EXPECT_THROW(parser.parseStream(untimed), InvalidArgumentError);
}

TEST(SubParser, ParseTriesTheFormatTheContentOrTheNameShows) {
    // SubRip and WebVTT both read this, differently: SubRip counts ".5" as half a second, WebVTT
    // as 5 ms. The content shows neither, so the name decides.
    const std::string both = "00:00:01.5 --> 00:00:02.5\nHi\n";
    ParseOptions options;
    // Without a name the SubRip reading wins, and ".5" becomes 500 ms. The expected list stands in
    // parentheses because the preprocessor would otherwise split the macro's arguments at the
    // commas within the braces.
    EXPECT_EQ(parseBytes(both, options).cues, (Cues{cue(1'500, 2'500, {"Hi"})}));
    // The extension is matched without regard to case, and the directories before it don't matter.
    options.fileName = "/films/night.VTT";
    const ParseResult asVtt = parseBytes(both, options);
    EXPECT_EQ(asVtt.cues, (Cues{cue(1'005, 2'005, {"Hi"})}));
    EXPECT_EQ(asVtt.format, &SubtitlesFormat::kWebVtt);
    // The content outweighs the name.
    options.fileName = "night.srt";
    EXPECT_EQ(parseBytes("WEBVTT\n\n" + both, options).format, &SubtitlesFormat::kWebVtt);
    // A name is a hint only: a parser that fails passes the file on.
    options.fileName = "night.ttml";
    // The TTML parser is tried first because of the name and can't read this text. The remaining
    // formats still get their turn, and the result names SubRip, the one that worked, not the one
    // hinted at.
    EXPECT_EQ(parseBytes(both, options).format, &SubtitlesFormat::kSubRip);
}

TEST(SubParser, WebVttCuesComeWithTheirSettings) {
    const ParseResult result = parseBytes(fixture("webvtt_no_hours.vtt"));
    EXPECT_EQ(result.cues.size(), 3u);
    // The settings run parallel to the cues, with an empty string for a cue that has none, so the
    // index of a cue is also the index of its settings. Dropping the empty entries would attach
    // "line:0 position:50%" to the first cue.
    EXPECT_THAT(result.cueSettings, ::testing::ElementsAre("", "line:0 position:50%", ""));
    // For SubRip the list is empty altogether instead of holding one empty string per cue, so
    // check its size before indexing it.
    EXPECT_TRUE(parseBytes(fixture("markup.srt")).cueSettings.empty());

    const struct {
        const char* line;
        const char* settings;
    } cases[] = {
        {"00:01.000 --> 00:02.000 line:0 align:start", "line:0 align:start"},
        {"00:00:01.000 --> 00:00:02.000\tline:-1", "line:-1"},
        {"00:01.000 --> 00:02.000", ""},
        {"no arrow 00:01.000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The settings are what follows the end time, without the space or tab that separates
        // them. A line without an arrow gives an empty string, not an error.
        EXPECT_EQ(VttParser::settingsOfTimecodeLine(c.line), c.settings);
    }
}

TEST(SubParser, MicroDvdWithoutARateLineTakesTheFilmsRate) {
    const std::string noRate = "{24}{48}One second in\n";
    const std::string withRate = "{1}{1}25\n{25}{50}One second in\n";
    ParseOptions film;
    film.frameRate = 24.0f;
    // MicroDVD counts frames, so the rate turns them into time: at 24 frames a second, frame 24 is
    // 1'000 ms and frame 48 is 2'000 ms.
    EXPECT_EQ(parseBytes(noRate, film).cues, (Cues{cue(1'000, 2'000, {"One second in"})}));
    // The same frames at the default rate: 24 / 25 s is 960 ms and 48 / 25 s is 1'920 ms.
    EXPECT_EQ(parseBytes(noRate).cues, (Cues{cue(960, 1'920, {"One second in"})})); // 25 unless told
    // The file's own rate line beats the option and doesn't become a cue. Frame 25 at 25 is 1'000
    // ms; at the film's 24 it would be about 1'042 ms.
    EXPECT_EQ(parseBytes(withRate, film).cues, (Cues{cue(1'000, 2'000, {"One second in"})}));
    // Dividing by these rates would give infinite, negative or all-zero times, so they count as
    // not set and the default of 25 applies.
    for (const float unusable : {0.0f, -24.0f, std::numeric_limits<float>::infinity()}) {
        film.frameRate = unusable;
        EXPECT_EQ(parseBytes(noRate, film).cues, (Cues{cue(960, 1'920, {"One second in"})}));
    }
}

TEST(SubParser, TextThatIsNotUtf8IsReadInTheEncodingItShows) {
    const Cues french{cue(1'000, 3'500, {"DES \u00C9V\u00C9NEMENTS IMPR\u00C9VUS"}),
                      cue(4'000, 6'000, {"O\u00F9 est pass\u00E9e la cl\u00E9 ? \u00AB D\u00E9j\u00E0 vu \u00BB, dit-il\u2026"}),
                      cue(6'500, 9'000, {"\u00C7a co\u00FBte 20 \u20AC ; c'est tr\u00E8s cher, n'est-ce pas ?"})};
    EXPECT_EQ(parseBytes(fixture("french_windows1252.srt")).cues, french);
    // Telling GB2312 from other encodings needs the built-in detection, which not every build has;
    // without it this part is skipped.
    if (hasBuiltInCharsetDetection()) {
        const Cues chinese{cue(1'000, 3'000, {"你好，欢迎来到电影院。"}),
                           cue(3'500, 6'000, {"我们今天晚上看什么电影？"}),
                           cue(6'500, 9'000, {"这部电影讲的是一个关于友谊的故事。"})};
        EXPECT_EQ(parseBytes(fixture("chinese_gb2312.srt")).cues, chinese);
    }
    // A platform's decoder goes first; when it cannot tell, Windows-1252 it is.
    ParseOptions hooked;
    int calls = 0;
    // The decoder returns a text unlike the file's, so the cues show that its output, and not the
    // fixture's bytes, was parsed.
    hooked.legacyDecoder = [&](std::string_view) -> std::optional<std::string> {
        ++calls;
        return "1\n00:00:01,000 --> 00:00:02,000\nfrom the platform\n";
    };
    EXPECT_EQ(parseBytes(fixture("french_windows1252.srt"), hooked).cues,
              (Cues{cue(1'000, 2'000, {"from the platform"})}));
    // One parse asks the decoder once.
    EXPECT_EQ(calls, 1);
    // An empty optional is how a decoder says that it can't tell, and the Windows-1252 reading
    // takes over.
    hooked.legacyDecoder = [](std::string_view) { return std::optional<std::string>(); };
    EXPECT_EQ(parseBytes(fixture("french_windows1252.srt"), hooked).cues, french);
    // UTF-8 and marked text never reach a decoder.
    EXPECT_EQ(parseBytes("1\n00:00:01,000 --> 00:00:02,000\ncaf\xC3\xA9\n", hooked).cues,
              (Cues{cue(1'000, 2'000, {"caf\u00E9"})}));
    EXPECT_EQ(parseBytes(utf16LittleEndian("1\n00:00:01,000 --> 00:00:02,000\ncaf\u00E9\n"), hooked).cues,
              (Cues{cue(1'000, 2'000, {"caf\u00E9"})}));
}

TEST(SubParser, AnXmlDocumentKeepsTheEncodingItDeclares) {
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                               "<transcript><text start=\"1\" dur=\"1\">caf\xE9</text></transcript>";
    // The byte E9 alone is not valid UTF-8 but is "é" in ISO-8859-1. The cue's end is start plus
    // duration: 1 s + 1 s = 2'000 ms.
    EXPECT_EQ(parseBytes(latin1).cues, (Cues{cue(1'000, 2'000, {"caf\u00E9"})}));
}

TEST(DecodeDetectingEncoding, ViewsUtf8AndConvertsTheRest) {
    const std::string utf8 = "caf\xC3\xA9";
    const DecodedText same = decodeDetectingEncoding(utf8);
    // Equal pointers show that the text is a view of the input. The input must therefore outlive
    // the result, and passing a temporary would leave the view dangling.
    EXPECT_EQ(same.text.data(), utf8.data()); // no copy
    EXPECT_TRUE(same.storage.empty());

    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"Windows-1252's own range", "\x80 \x85 \x93quoted\x94 \x9C", "\u20AC \u2026 \u201Cquoted\u201D \u0153"},
        {"its unassigned bytes keep their code points", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"Latin-1 range", "\xE9t\xE9", "\u00E9t\u00E9"},
        {"a byte-order mark decides", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This decoder always declines, so the expected texts come from the byte-order mark or the
        // Windows-1252 fallback and don't depend on what the platform can detect.
        const DecodedText decoded = decodeDetectingEncoding(c.bytes, [](std::string_view) {
            return std::optional<std::string>();
        });
        EXPECT_EQ(decoded.text, c.text);
    }
    // A decoder's output that is not UTF-8 is not trusted.
    EXPECT_EQ(decodeDetectingEncoding("\xE9", [](std::string_view) { return std::optional<std::string>("\xFF"); }).text,
              "\u00E9");
    // With the encoding named there is no detection. Byte 80 is the euro sign in Windows-1252,
    // whereas Latin-1 would make it a control character.
    EXPECT_EQ(decodeText("\x80", Encoding::Windows1252).text, "\u20AC");
}

} // namespace
} // namespace subtitles
