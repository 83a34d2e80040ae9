/*
 * Checks how raw bytes become lines of UTF-8: a byte order mark or the caller chooses the
 * encoding, invalid sequences become U+FFFD, and LF, CRLF and CR end lines. Most tests read a byte
 * string through a memory stream until the reader reports no further line, then compare the whole
 * list. Others call decodeText directly, to compare its result with utfcpp or to see whether it
 * points into the caller's bytes.
 */
#include "subtitles/line_reader.hpp"

#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <utf8.h>

namespace subtitles {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> readLines(std::string bytes, Encoding encoding = Encoding::Utf8) {
    MemoryStream stream(std::move(bytes));
    LineReader reader(stream, encoding);
    std::vector<std::string> lines;
    // The condition tests whether there is a line, not whether it has text, so blank lines do not
    // end the loop. The lines are copied because the reader and the stream end with this function.
    while (auto line = reader.readLine()) {
        lines.emplace_back(*line);
    }
    return lines;
}

struct LineCase {
    const char* name;
    // A std::string rather than a char pointer, because UTF-16 and UTF-32 text contains zero
    // bytes.
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtEveryLineEnding) {
    // An ending closes a line and does not open another, so "a\nb\n" has two lines. In "a\r\r\nb"
    // the first CR ends "a" and the CRLF after it ends an empty line. The length 37 is no multiple
    // of 4 or 8, so that ending does not start on a word boundary of the text.
    const LineCase cases[] = {
        {"empty text has no line", "", {}},
        {"text without ending is one line", "a", {"a"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF reads as LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR ends a line", "a\rb\r", {"a", "b"}},
        {"CR CR LF is two endings", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two endings", "a\n\rb", {"a", "", "b"}},
        {"a single LF is one empty line", "\n", {""}},
        {"a single CR is one empty line", "\r", {""}},
        {"blank lines are kept", "a\n\n\nb", {"a", "", "", "b"}},
        {"long lines cross the word-wise scan",
         std::string(37, 'x') + "\r\n" + std::string(9, 'y'),
         {std::string(37, 'x'), std::string(9, 'y')}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(readLines(c.bytes), ElementsAreArray(c.lines));
    }
}

TEST(LineReader, ByteOrderMarksChooseTheEncodingAndAreSkipped) {
    using test::toUtf16;
    using test::toUtf32;
    const std::vector<std::string> expected{"h\xC3\xA9", "\xF0\x9F\x8E\xAC"}; // "hé", a clapperboard
    const std::u16string utf16 = u"h\u00E9\r\n\U0001F3AC";
    const std::u32string utf32 = U"h\u00E9\n\U0001F3AC";
    // The second argument of the helpers selects big endian, the third adds the mark. The UTF-32
    // LE mark FF FE 00 00 begins with the UTF-16 LE mark FF FE, so the longer one has to be
    // recognised first.
    const LineCase cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFh\xC3\xA9\n\xF0\x9F\x8E\xAC", expected},
        {"UTF-16 LE mark", toUtf16(utf16, false, true), expected},
        {"UTF-16 BE mark", toUtf16(utf16, true, true), expected},
        {"UTF-32 LE mark", toUtf32(utf32, false, true), expected},
        {"UTF-32 BE mark", toUtf32(utf32, true, true), expected},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark wins over whatever the caller names.
        EXPECT_THAT(readLines(c.bytes, Encoding::Latin1), ElementsAreArray(c.lines));
    }
    // A mark alone gives no line, not an empty one. Without a mark the named encoding applies.
    EXPECT_THAT(readLines("\xEF\xBB\xBF"), ::testing::IsEmpty());
    EXPECT_THAT(readLines(toUtf16(u"ab", true, false), Encoding::Utf16BigEndian), ElementsAreArray({"ab"}));
    EXPECT_THAT(readLines("caf\xE9", Encoding::Latin1), ElementsAreArray({"caf\xC3\xA9"}));
}

TEST(LineReader, InvalidSequencesDecodeToReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // A truncated but so far valid sequence is replaced as one unit, so E2 82 gives one U+FFFD. C0
    // AF, ED A0 80 and F4 90 80 80 go wrong by their second byte at the latest, and each byte is
    // replaced by itself. Literals are split where a following letter such as A would be read as
    // part of the hex escape.
    const LineCase cases[] = {
        {"stray continuation byte", "a\x80z", {"a" + r + "z"}},
        {"impossible byte", "\xFF", {r}},
        {"truncated sequence at the end", "a\xE2\x82", {"a" + r}},
        {"truncated sequence before ASCII is one replacement",
         "\xE2\x82"
         "A",
         {r + "A"}},
        {"overlong form, byte by byte", "\xC0\xAF", {r + r}},
        {"encoded surrogate", "\xED\xA0\x80", {r + r + r}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {r + r + r + r}},
        {"valid text after invalid text keeps its lines", "\xFF\r\n\xC3\xA9", {r, "\xC3\xA9"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(readLines(c.bytes), ElementsAreArray(c.lines));
    }
    // UTF-16 and UTF-32 with bytes left over, and unpaired surrogates.
    EXPECT_THAT(readLines(std::string("\xFF\xFE"
                                      "a\x00"
                                      "b",
                                      5)),
                ElementsAreArray({"a" + r}));
    EXPECT_THAT(readLines(std::string("\xFE\xFF\xD8\x00\x00"
                                      "a",
                                      6)),
                ElementsAreArray({r + "a"}));
    EXPECT_THAT(readLines(std::string("\xFF\xFE\x00\xDC", 4)), ElementsAreArray({r}));
    // After the four-byte mark comes 0x00110000, just past the last code point, and then two bytes
    // that do not fill a unit: two replacements.
    EXPECT_THAT(readLines(std::string("\xFF\xFE\x00\x00\x00\x00\x11\x00"
                                      "ab",
                                      10)),
                ElementsAreArray({r + r}));
}

// utfcpp is the reference decoder: valid text must come through byte for byte, and whatever the
// input, the decoded text must be valid UTF-8.
TEST(LineReader, AgreesWithTheReferenceDecoder) {
    // Raw engine output with % instead of a distribution gives the same texts with every standard
    // library.
    std::mt19937 random(7);
    // Covers UTF-8 lengths of one to four bytes. U+FFFD is valid input here and must pass through.
    // U+FEFF is left out, since at the start it would be skipped as a mark and the texts would
    // differ.
    const char32_t alphabet[] = {U'a',      U'\n',     U'\r',     U' ',         U'\u00E9',
                                 U'\u00A0', U'\u2028', U'\uFFFD', U'\U0001F3AC'};
    for (int round = 0; round < 300; ++round) {
        std::string valid;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            utf8::append(alphabet[random() % std::size(alphabet)], std::back_inserter(valid));
        }
        EXPECT_EQ(decodeText(valid, Encoding::Utf8).text, valid);

        std::string junk = valid;
        for (int i = 0; i < 3 && !junk.empty(); ++i) {
            junk[random() % junk.size()] = static_cast<char>(random() % 256);
        }
        const DecodedText decoded = decodeText(junk, Encoding::Utf8);
        EXPECT_TRUE(utf8::is_valid(decoded.text.begin(), decoded.text.end()));
        // Changed bytes can still form valid text by chance, and then nothing may be altered. A
        // text that now starts with the UTF-8 mark is excepted, because the mark is dropped.
        if (utf8::is_valid(junk.begin(), junk.end()) && !junk.starts_with("\xEF\xBB\xBF")) {
            EXPECT_EQ(decoded.text, junk);
        }
    }
}

TEST(LineReader, LeavesTheStreamOpenAtItsEnd) {
    MemoryStream stream("a\nb");
    // Reading starts at the current position, so "a" and its line feed are passed over. The final
    // position 3 is the length of the text.
    stream.seek(2);
    LineReader reader(stream, Encoding::Utf8);
    EXPECT_EQ(reader.readLine(), "b");
    EXPECT_EQ(reader.readLine(), std::nullopt);
    EXPECT_TRUE(stream.canRead());
    EXPECT_EQ(stream.position(), 3u);
}

TEST(DecodedText, MovingKeepsTheTextValid) {
    DecodedText owned = decodeText("a\xFF", Encoding::Utf8); // owns its storage (short string)
    // A short string keeps its characters inside the object, so a move gives them a new address
    // and the text view has to follow.
    DecodedText moved = std::move(owned);
    EXPECT_EQ(moved.text, "a\xEF\xBF\xBD");
    const std::string bytes = "plain";
    DecodedText borrowed = decodeText(bytes, Encoding::Utf8);
    DecodedText movedBorrowed = std::move(borrowed);
    // Equal pointers show that valid UTF-8 is not copied, so the caller's bytes must outlive the
    // decoded text.
    EXPECT_EQ(movedBorrowed.text.data(), bytes.data());
}

} // namespace
} // namespace subtitles
