/*
 * Checks how interpretForDisplay turns the raw lines of a cue into styled runs and a placement,
 * format by format. Most tests list cases in a table and hand it to one checker, which builds a
 * cue, interprets it in the case's format and compares lines, joined text and placement. Expected
 * lines are written in a short run notation that two small builders convert to the real line type.
 * The last test works without the checker because it passes cue settings as a third argument.
 */
#include "subtitles/display_text.hpp"

#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace subtitles {
namespace {

using namespace test;

// The style letters become two flags in line(), which looks for 'i' and 'b' separately: "ib" sets
// both, and a mistyped letter would be ignored without an error.
struct Run {
    std::string text;
    std::string style; // "i", "b", "ib" or ""
    std::optional<std::uint32_t> colour;
};

DisplayLine line(std::initializer_list<Run> runs) {
    DisplayLine out;
    for (const Run& run : runs) {
        // The values follow the member order of the run type: text, the flag for 'i', the flag for
        // 'b', colour. Both flags are passed as bool, so swapping them would still compile.
        out.runs.push_back({run.text, run.style.find('i') != std::string::npos,
                            run.style.find('b') != std::string::npos, run.colour});
    }
    return out;
}

// Expects one single run, so a case that uses it also demands that the text on both sides of a
// dropped tag is joined.
DisplayLine plain(std::string text) {
    return line({{std::move(text), "", std::nullopt}});
}

struct MarkupCase {
    const char* name;
    // A reference, so a case must name a format object that outlives the table.
    const SubtitlesFormat& format;
    std::vector<std::string> cueLines;
    std::vector<DisplayLine> lines;
    // Bottom is the default, so a case names a placement when it expects Top.
    Placement placement = Placement::Bottom;
};

void check(const std::vector<MarkupCase>& cases) {
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayText shown = interpretForDisplay(cue(0, 1, c.cueLines), c.format);
        EXPECT_EQ(shown.lines, c.lines) << testing::PrintToString(shown.lines.size());
        // The comparison above does not end the test when it fails, so the loop stops at the
        // shorter list instead of indexing past its end.
        for (std::size_t i = 0; i < shown.lines.size() && i < c.lines.size(); ++i) {
            EXPECT_EQ(shown.lines[i].text(), c.lines[i].text());
        }
        EXPECT_EQ(shown.placement, c.placement);
    }
}

const SubtitlesFormat& kSrt = SubtitlesFormat::kSubRip;
const SubtitlesFormat& kAss = SubtitlesFormat::kSubStationAlpha;
const SubtitlesFormat& kVtt = SubtitlesFormat::kWebVtt;
const SubtitlesFormat& kTtml = SubtitlesFormat::kTtml;

// \N breaks in both SubStation and SubRip, but \n breaks only in SubStation, so that a path such
// as C:\new survives in SubRip. \h becomes U+00A0, while the unknown \d keeps its backslash.
// Doubled, leading and trailing breaks leave no empty line.
TEST(InterpretForDisplay, LineBreaks) {
    check({
        {"the cue's own lines", kSrt, {"one", "two"}, {plain("one"), plain("two")}},
        {"\\N in SubStation and in SubRip", kAss, {R"(one\Ntwo)"}, {plain("one"), plain("two")}},
        {"\\N in SubRip too", kSrt, {R"(one\Ntwo)"}, {plain("one"), plain("two")}},
        {"\\n is SubStation's soft break; a backslash elsewhere is text", kAss, {R"(a\nb \h c\d)"},
         {plain("a"), plain("b \u00A0 c\\d")}},
        {"\\n is text in SubRip", kSrt, {R"(C:\new)"}, {plain(R"(C:\new)")}},
        {"[br] in SubViewer", SubtitlesFormat::kSubViewer, {"one[br]two[BR]three"},
         {plain("one"), plain("two"), plain("three")}},
        {"<br/> in TTML, its white space folded", kTtml, {"one<br/>\n      two <br />three"},
         {plain("one"), plain("two"), plain("three")}},
        {"empty lines left by breaks are dropped", kAss, {R"(\N\Nonly\N)"}, {plain("only")}},
    });
}

// A space between two styled words is a run of its own, because its style differs from both
// neighbours. Short hex doubles each digit, so #0f0 is 0x00FF00. Dropped tags keep their text,
// except for <rt>, whose "kan" goes with it. An open tag carries its style into the next cue line.
TEST(InterpretForDisplay, HtmlLikeTags) {
    check({
        {"italic and bold", kSrt, {"<i>a</i> <b>b</b> <i><b>c</b></i>"},
         {line({{"a", "i", {}}, {" ", "", {}}, {"b", "b", {}}, {" ", "", {}}, {"c", "ib", {}}})}},
        {"letter case of tags", kSrt, {"<I>a</I>"}, {line({{"a", "i", {}}})}},
        {"font colour by hex, short hex and name", kSrt,
         {R"(<font color="#ff8000">a</font><font color='#0f0'>b</font><font color=red>c</font>)"},
         {line({{"a", "", 0xFF8000}, {"b", "", 0x00FF00}, {"c", "", 0xFF0000}})}},
        {"unknown tags dropped, their text kept", kSrt, {"<u>under</u><s>line</s> <ruby>漢<rt>kan</rt></ruby>"},
         {plain("underline 漢")}},
        {"text that only looks like a tag stays", kSrt, {"a < b and c <3 you > me"},
         {plain("a < b and c <3 you > me")}},
        {"a tag left open runs to the end", kSrt, {"<i>open", "still"},
         {line({{"open", "i", {}}}), line({{"still", "i", {}}})}},
    });
}

// The class yellow sets 0xFFFF00, while bg_black and loud change nothing in the run. The space
// after the first span and the word "plain" therefore share one style and merge into " plain".
TEST(InterpretForDisplay, WebVttSpans) {
    check({
        {"voice tags show their text only", kVtt, {"<v Roger Bingham>We are in New York City</v>"},
         {plain("We are in New York City")}},
        {"classes give a colour", kVtt, {"<c.yellow.bg_black>warm</c> <c.loud>plain</c>"},
         {line({{"warm", "", 0xFFFF00}, {" plain", "", {}}})}},
        {"inline timestamps are dropped", kVtt, {"Never <00:05:04.199>drink <00:05:04.500>it"},
         {plain("Never drink it")}},
        {"entities", kVtt, {"Tom &amp; Jerry &lt;3 &#39;quoted&#39; &quot;x&quot; &#x263A; &nbsp;&lrm;"},
         {plain("Tom & Jerry <3 'quoted' \"x\" \u263A \u00A0\u200E")}},
        {"an ampersand that is no reference", kVtt, {"R&D &unknown; &"}, {plain("R&D &unknown; &")}},
    });
}

// SubStation colours put blue first, so &H0000FF& is red, 0xFF0000. An override holds until
// another replaces it, which is why the space after "c" belongs to the coloured run. {note} has no
// backslash and stays text. In R"x(...)x" the outer x( and )x delimit the literal and are not part
// of the cue.
TEST(InterpretForDisplay, SubStationOverrides) {
    check({
        {"italic, bold and colour", kAss, {R"({\i1}a{\i0} {\b1}b{\b0} {\c&H0000FF&}c {\1c&HFF0000&}d)"},
         {line({{"a", "i", {}}, {" ", "", {}}, {"b", "b", {}}, {" ", "", {}}, {"c ", "", 0xFF0000}, {"d", "", 0x0000FF}})}},
        {"codes in one block; unknown codes dropped", kAss, {R"x({\fad(200,300)\i1\pos(10,20)\blur2}a)x"},
         {line({{"a", "i", {}}})}},
        {"a reset", kAss, {R"({\i1\b1}a{\r}b)"}, {line({{"a", "ib", {}}, {"b", "", {}}})}},
        {"a brace that is no block stays", kAss, {"{note} a}"}, {plain("{note} a}")}},
        {"\\an8 puts the cue at the top", kAss, {R"({\an8}top)"}, {plain("top")}, Placement::Top},
        {"\\an2 at the bottom", kAss, {R"({\an2}bottom)"}, {plain("bottom")}},
        {"legacy \\a6 at the top", kAss, {R"({\a6}top)"}, {plain("top")}, Placement::Top},
        {"legacy \\a10 in the middle, shown at the bottom", kAss, {R"({\a10}x)"}, {plain("x")}},
        {"SubRip files carry them too", kSrt, {R"({\an7}<i>top</i>)"}, {line({{"top", "i", {}}})}, Placement::Top},
    });
}

// {y:i} styles its own line, {Y:b} also the lines after it. The leading slash is removed and its
// italic ends with the line.
TEST(InterpretForDisplay, MicroDvdControlCodes) {
    const SubtitlesFormat& dvd = SubtitlesFormat::kMicroDvd;
    check({
        {"lower case holds for its line", dvd, {"{y:i}first", "second"},
         {line({{"first", "i", {}}}), plain("second")}},
        {"upper case holds for the cue", dvd, {"{Y:b}first", "second"},
         {line({{"first", "b", {}}}), line({{"second", "b", {}}})}},
        {"colour, blue first; other codes dropped", dvd, {"{c:$0000FF}{f:Arial}{s:20}red"},
         {line({{"red", "", 0xFF0000}})}},
        {"a leading slash is italic", dvd, {"/aside", "said"}, {line({{"aside", "i", {}}}), plain("said")}},
        {"control codes are text elsewhere", kSrt, {"{y:i}x"}, {plain("{y:i}x")}},
    });
}

// The last pair of #00ff00ff is opacity and is left out of the colour. The inner span inherits
// red, and its italic ends where it closes. The x delimiter is needed in the rgb case because its
// text contains )", which would end a plain raw string.
TEST(InterpretForDisplay, TtmlSpans) {
    check({
        {"styled spans", kTtml,
         {R"(<span tts:fontStyle="italic">a</span> <span tts:fontWeight="bold" tts:color="#00ff00ff">b</span>)"},
         {line({{"a", "i", {}}, {" ", "", {}}, {"b", "b", 0x00FF00}})}},
        {"rgb colours and nesting", kTtml,
         {R"x(<span tts:color="rgb(255, 0, 0)">r<span tts:fontStyle="italic">i</span>r</span>)x"},
         {line({{"r", "", 0xFF0000}, {"i", "i", 0xFF0000}, {"r", "", 0xFF0000}})}},
        {"comments dropped, character data kept", kTtml, {"a<!-- note --><![CDATA[<b>]]>"}, {plain("a<b>")}},
    });
}

TEST(InterpretForDisplay, WebVttLineSettingPlacesTheCue) {
    const SubtitleItem item = cue(0, 1, {"x"});
    // Numbers from 0 and small percentages place the cue at the top. Negative numbers count from
    // the bottom, and a missing or unreadable line value falls back to the bottom. In "10%,start"
    // the part after the comma does not affect the result.
    const struct {
        const char* settings;
        Placement placement;
    } cases[] = {
        {"line:0", Placement::Top},        {"align:start line:1", Placement::Top},
        {"line:10%,start", Placement::Top}, {"line:90%", Placement::Bottom},
        {"line:-1", Placement::Bottom},     {"position:10%", Placement::Bottom},
        {"line:x", Placement::Bottom},      {"", Placement::Bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(interpretForDisplay(item, kVtt, c.settings).placement, c.placement);
    }
    // Only WebVTT has cue settings.
    EXPECT_EQ(interpretForDisplay(item, kSrt, "line:0").placement, Placement::Bottom);
}

} // namespace
} // namespace subtitles
