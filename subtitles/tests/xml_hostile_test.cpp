// Bad and hostile input for the two XML parsers: whatever arrives, they return or throw, in time
// and memory linear in the input, and every cue line is valid UTF-8.
#include "subtitles/errors.hpp"
#include "subtitles/ttml_parser.hpp"
#include "subtitles/yt_xml_format_parser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utf8.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>

namespace subtitles {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;
using ::testing::StartsWith;

constexpr const char* kTtmlNamespace = "http://www.w3.org/ns/ttml";
// Deep enough that one call frame per level would be likely to exhaust the stack, and that work
// growing with the square of the depth would show as a stall.
constexpr std::size_t kDepth = 100'000;

// Keeps a throw apart from a parse that found nothing: the first leaves cues unset, the second
// sets an empty list.
struct Outcome {
    std::optional<std::vector<SubtitleItem>> cues; ///< none when the parser threw
    std::size_t outputLines = 0;
};

// Common path of the tests below: parses with Encoding::Utf8, turns an exception into an unset
// list and counts the printed lines. The UTF-8 check on the cue lines is therefore part of every
// test that calls it.
Outcome run(const CueParser& parser, std::string bytes) {
    MemoryStream stream(std::move(bytes));
    Outcome outcome;
    testing::internal::CaptureStdout();
    try {
        // Assigned only when parseStream returns, so a throw leaves it unset; both paths then
        // reach the end of the capture below.
        outcome.cues = parser.parseStream(stream, Encoding::Utf8);
    } catch (const std::exception&) {
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // Each report ends in a newline, so counting newlines counts the skipped elements.
    outcome.outputLines = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
    if (outcome.cues) {
        for (const SubtitleItem& item : *outcome.cues) {
            for (const std::string& line : item.lines) {
                EXPECT_TRUE(utf8::is_valid(line.begin(), line.end())) << line;
            }
        }
    }
    return outcome;
}

std::string repeat(std::string_view piece, std::size_t count) {
    std::string out;
    // One reservation avoids repeated copying while strings grow to megabytes.
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

std::string readFixture(const std::string& relative) {
    // Binary mode keeps the bytes as stored; newline translation could break the UTF-16 fixtures.
    // A missing file is reported with its path but does not stop the test, which goes on with an
    // empty string.
    std::ifstream in(std::string(MATINEE_SUBTITLE_FIXTURES) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), {}};
}

SubtitleItem cue(std::int32_t start, std::int32_t end, std::string line) {
    return {start, end, {std::move(line)}};
}

// One const instance of each parser serves all the tests, so no result may depend on an earlier
// parse.
const TtmlParser kTtml;
const YtXmlFormatParser kYt;

TEST(XmlHostile, EmptyAndBinaryJunkFailWithoutHarm) {
    // The seed is fixed and the standard defines the engine's sequence, so each run tests the same
    // bytes.
    std::mt19937 random(7);
    std::string junk(1 << 16, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random());
    }
    // The "<\0t\0" entry needs its explicit length, since the string would otherwise end at the
    // first zero byte; it has the shape of UTF-16 without a mark, while FF FE is the little-endian
    // mark itself.
    const std::string inputs[] = {
        "",
        std::string(1, '\0'),
        std::string(4096, '\xFF'),
        junk,
        "<" + junk,
        "\xFF\xFE" + junk,
        std::string("<\0t\0", 4) + junk,
        "<tt>" + junk + "</tt>",
        "<t><text start='1' dur='1'>" + junk,
    };
    for (const CueParser* parser :
         {static_cast<const CueParser*>(&kTtml), static_cast<const CueParser*>(&kYt)}) {
        for (const std::string& input : inputs) {
            // An unset list is required, so quietly returning no cues would fail too.
            EXPECT_FALSE(run(*parser, input).cues) << input.substr(0, 16);
        }
    }
}

TEST(XmlHostile, DeepNestingIsWalkedWithoutRecursion) {
    // Every level redeclares a prefix, so namespace lookups stay constant-time at any depth.
    const std::string ttml = std::string("<tt xmlns='") + kTtmlNamespace + "'><body>" +
                             repeat("<div xmlns:a='urn:a'>", kDepth) + "<p begin='0:0:1' end='0:0:2'>" +
                             repeat("<span>", kDepth) + "deep" + repeat("</span>", kDepth) + "</p>" +
                             repeat("</div>", kDepth) + "</body></tt>";
    const Outcome fromTtml = run(kTtml, ttml);
    ASSERT_TRUE(fromTtml.cues);
    ASSERT_THAT(*fromTtml.cues, SizeIs(1));
    // TTML cue text keeps its markup, so all 100'000 pairs of span tags must come back.
    EXPECT_EQ(fromTtml.cues->front().lines.front(),
              repeat("<span>", kDepth) + "deep" + repeat("</span>", kDepth));

    const std::string yt = "<transcript>" + repeat("<a>", kDepth) + "<text start='1' dur='1'>" +
                           repeat("<font>", kDepth) + "deep" + repeat("</font>", kDepth) + "</text>" +
                           repeat("</a>", kDepth) + "</transcript>";
    const Outcome fromYt = run(kYt, yt);
    ASSERT_TRUE(fromYt.cues);
    // This format keeps the text alone and drops the font tags; the end time is start plus dur.
    EXPECT_THAT(*fromYt.cues, ElementsAre(cue(1'000, 2'000, "deep")));
}

TEST(XmlHostile, DeeplyNestedCueElementsStayWithinABoundOfTheInput) {
    // Each nested cue element repeats the text of all inside it: unbounded, the total would be
    // quadratic in the input. Once the bound is reached, each further element is skipped with a line.
    const std::string ttml = std::string("<tt xmlns='") + kTtmlNamespace + "'>" +
                             repeat("<p begin='0:0:1' end='0:0:2'>x", kDepth) + repeat("</p>", kDepth) +
                             "</tt>";
    // Unbounded, the cue lines here would hold 100'000 + 99'999 + ... + 1 characters, about 5'000
    // million, from an input of 3.2 MB.
    const std::string yt = "<transcript>" + repeat("<text start='1' dur='1'>x", kDepth) +
                           repeat("</text>", kDepth) + "</transcript>";
    // Pointers give both pairs one type and keep the list from copying the inputs.
    for (const auto& [parser, input] : {std::pair<const CueParser*, const std::string*>{&kTtml, &ttml},
                                        std::pair<const CueParser*, const std::string*>{&kYt, &yt}}) {
        const Outcome outcome = run(*parser, *input);
        ASSERT_TRUE(outcome.cues);
        EXPECT_GE(outcome.cues->size(), 1u);
        // An element ends either as a cue or as a printed line, so none may vanish silently.
        EXPECT_EQ(outcome.cues->size() + outcome.outputLines, kDepth);
        std::size_t total = 0;
        for (const SubtitleItem& item : *outcome.cues) {
            total += item.lines.front().size();
        }
        // Nine times the input plus 1 MiB: for the 3.2 MB transcript that allows about 30 MB.
        EXPECT_LE(total, 8 * input->size() + (std::size_t{1} << 20) + input->size());
    }
}

// Nine levels of ten references each: expanded, the last would be a thousand million copies.
std::string billionLaughs(std::string_view body) {
    std::string doctype = "<!DOCTYPE lolz [\n<!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        // Each level refers to the one before it, so lol9 stands for 10^9 copies of three letters,
        // about 3 GB.
        doctype += "<!ENTITY lol" + std::to_string(level) + " \"" +
                   repeat("&lol" + std::to_string(level - 1) + ";", 10) + "\">\n";
    }
    // xxe names an external file; were it loaded, its content would appear in the cue and the
    // comparison would fail.
    doctype += "<!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n]>\n";
    return doctype + std::string(body);
}

TEST(XmlHostile, EntityDeclarationsNeverExpand) {
    const Outcome fromTtml =
        run(kTtml, billionLaughs(std::string("<tt xmlns='") + kTtmlNamespace +
                                 "'><p begin='0:0:1' end='0:0:2'>&lol9;&xxe;&amp;</p></tt>"));
    ASSERT_TRUE(fromTtml.cues);
    // Kept as the text it was written as; written back as XML, its ampersand is escaped.
    EXPECT_THAT(*fromTtml.cues, ElementsAre(cue(1'000, 2'000, "&amp;lol9;&amp;xxe;&amp;")));

    const Outcome fromYt =
        run(kYt, billionLaughs("<transcript><text start='1' dur='1'>&lol9;&xxe;&amp;</text></transcript>"));
    ASSERT_TRUE(fromYt.cues);
    // The same text without escaping, as this parser returns plain text. The predefined &amp; is
    // decoded even though the declared entities are not.
    EXPECT_THAT(*fromYt.cues, ElementsAre(cue(1'000, 2'000, "&lol9;&xxe;&")));
}

TEST(XmlHostile, TenMegabyteAttributeValues) {
    const std::string digits(10'000'000, '1');
    const std::string title(10'000'000, 'a');
    // The letters t in end are removed before reading, which leaves 0:0:2, while ten million
    // digits in begin are too large for a time and give -1.
    const Outcome fromTtml =
        run(kTtml, std::string("<tt xmlns='") + kTtmlNamespace + "'><p begin='" + digits + "' end='" +
                       std::string(10'000'000, 't') + "0:0:2'><span title='" + title + "'/></p></tt>");
    ASSERT_TRUE(fromTtml.cues);
    EXPECT_THAT(*fromTtml.cues, ElementsAre(cue(-1, 2'000, "<span title=\"" + title + "\"/>")));

    // The first element keeps its cue although start is too large for a time and dur ends in
    // commas; the second has nothing but letters for dur and is skipped with one line.
    const Outcome fromYt = run(kYt, "<t><text start='" + digits + "' dur='1" + std::string(10'000'000, ',') +
                                        "'>a</text><text start='0." + std::string(10'000'000, '0') +
                                        "1' dur='" + title + "'>b</text></t>");
    ASSERT_TRUE(fromYt.cues);
    EXPECT_THAT(*fromYt.cues, ElementsAre(cue(-1, -1, "a")));
    EXPECT_EQ(fromYt.outputLines, 1u);
}

TEST(XmlHostile, Utf16WithAndWithoutMarkOrDeclaration) {
    // The emoji lies beyond 16 bits, so UTF-16 stores it as a surrogate pair that must be joined
    // into one UTF-8 sequence of four bytes.
    const SubtitleItem ttmlCue = cue(1'000, 2'500, "Grüße<br/>日本語 🎬");
    for (const char* file : {"xml/ttml-utf16le-bom.ttml", "xml/ttml-utf16be-bom-declaration.ttml"}) {
        SCOPED_TRACE(file);
        // run() passes Encoding::Utf8, so the real encoding has to be found from the bytes
        // themselves.
        const Outcome outcome = run(kTtml, readFixture(file));
        ASSERT_TRUE(outcome.cues);
        EXPECT_THAT(*outcome.cues, ElementsAre(ttmlCue));
    }
    const SubtitleItem ytCue = cue(1'500, 3'500, "Grüße 日本語 🎬");
    for (const char* file :
         {"xml/yt-utf16le-declaration-no-bom.xml", "xml/yt-utf16be-no-bom-no-declaration.xml"}) {
        SCOPED_TRACE(file);
        const Outcome outcome = run(kYt, readFixture(file));
        ASSERT_TRUE(outcome.cues);
        EXPECT_THAT(*outcome.cues, ElementsAre(ytCue));
    }
    const Outcome surrogate = run(kYt, readFixture("xml/yt-utf16le-lone-surrogate.xml"));
    ASSERT_TRUE(surrogate.cues);
    // A surrogate without its partner encodes no character; it becomes U+FFFD and the text around
    // it survives.
    EXPECT_THAT(*surrogate.cues, ElementsAre(cue(1'000, 2'000, "a\uFFFDb")));
}

TEST(XmlHostile, InvalidUtf8ReadsAsReplacementCharacters) {
    // A stray byte, a truncated sequence, an overlong form and an encoded surrogate.
    const std::string broken = "a\xFF"
                               "b\xE6\x97"
                               "c\xC0\x80"
                               "d\xED\xA0\x80";
    const Outcome fromYt =
        run(kYt, "<t><text start='1' dur='1' x='" + broken + "'>" + broken + "</text></t>");
    ASSERT_TRUE(fromYt.cues);
    ASSERT_THAT(*fromYt.cues, SizeIs(1));
    // The match stops at c, leaving open how many replacement characters the overlong form and the
    // surrogate give; run() has already checked that the whole line is valid UTF-8.
    EXPECT_THAT(fromYt.cues->front().lines.front(), StartsWith("a\uFFFDb\uFFFDc"));

    const Outcome fromTtml = run(kTtml, std::string("<tt xmlns='") + kTtmlNamespace + "'><p begin='0:0:1" +
                                            broken + "' end='0:0:2'>" + broken + "</p></tt>");
    ASSERT_TRUE(fromTtml.cues);
    ASSERT_THAT(*fromTtml.cues, SizeIs(1));
    // The broken bytes after 0:0:1 spoil the time but not the paragraph, which stays as a cue.
    EXPECT_EQ(fromTtml.cues->front().startTime, -1);
    EXPECT_THAT(fromTtml.cues->front().lines.front(), StartsWith("a\uFFFDb\uFFFDc"));
}

TEST(XmlHostile, CharacterReferencesOutsideUnicodeReadAsReplacementCharacters) {
    // D800 is a surrogate and 20FFFF lies past the last code point, 10FFFF, so neither has a valid
    // UTF-8 form; 10FFFF and FEFF do.
    const Outcome outcome =
        run(kYt, "<t><text start='1' dur='1'>&#xD800;|&#x20FFFF;|&#x10FFFF;|&#xFEFF;</text></t>");
    ASSERT_TRUE(outcome.cues);
    ASSERT_THAT(*outcome.cues, SizeIs(1));
    EXPECT_TRUE(utf8::is_valid(outcome.cues->front().lines.front().begin(),
                               outcome.cues->front().lines.front().end()));

    // Found by fuzzing: cue text carried the bytes of such references (&#x20FFFF;, &#x11FFFF;) as they came.
    const Outcome found =
        run(kTtml, readFixture("fuzz-regressions/ttml-character-reference-past-unicode.ttml"));
    ASSERT_TRUE(found.cues);
    // Only the presence of a cue is checked here; the validity of its bytes is checked in run().
    EXPECT_GE(found.cues->size(), 1u);
    const Outcome foundToo =
        run(kYt, readFixture("fuzz-regressions/yt-xml-character-reference-past-unicode.xml"));
    ASSERT_TRUE(foundToo.cues);
    EXPECT_GE(foundToo.cues->size(), 1u);
}

TEST(XmlHostile, Latin1NamedByTheDeclaration) {
    // E9 is é in Latin-1, but followed by "<" it is not valid UTF-8, so the expected text shows
    // that the declaration outweighs the Utf8 argument.
    const Outcome outcome =
        run(kYt, "<?xml version='1.0' encoding='ISO-8859-1'?><t><text start='1' dur='1'>caf\xE9</text></t>");
    ASSERT_TRUE(outcome.cues);
    EXPECT_THAT(*outcome.cues, ElementsAre(cue(1'000, 2'000, "café")));
}

} // namespace
} // namespace subtitles
