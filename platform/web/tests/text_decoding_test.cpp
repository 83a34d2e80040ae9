// Old subtitle text through the runtime's TextDecoder (node's here, the browser's in the page): the
// code pages a viewer's languages suggest, and the reading that makes sense among them.
#include "platform/web/text_decoding.hpp"

#include "subtitles/encoding.hpp"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::web::decodeLegacyText;
using platform::web::legacyEncodingsFor;
using Names = std::vector<std::string>;

TEST(LegacyEncodings, TheViewersLanguagesInTheirOrderThenWindows1252) {
    const struct {
        Names languages;
        Names encodings;
    } cases[] = {
        {{}, {"windows-1252"}},
        {{"fr-FR"}, {"windows-1252"}},
        {{"ru-RU", "en-GB"}, {"windows-1251", "windows-1252"}},
        // A French reader who also reads Russian: French first, so a tie reads French.
        {{"fr", "ru"}, {"windows-1252", "windows-1251"}},
        {{"RU_ru", "uk", "bg"}, {"windows-1251", "windows-1252"}},
        {{"zh-CN"}, {"gb18030", "windows-1252"}},
        {{"zh-TW"}, {"big5", "windows-1252"}},
        {{"zh-Hant-HK"}, {"big5", "windows-1252"}},
        {{"sr-Latn-RS", "sr"}, {"windows-1250", "windows-1251", "windows-1252"}},
        {{"ja-JP", "el", "he", "ar-EG", "tr"},
         {"shift_jis", "windows-1253", "windows-1255", "windows-1256", "windows-1254", "windows-1252"}},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& language : c.languages)
            what += language + ' ';
        EXPECT_EQ(legacyEncodingsFor(c.languages), c.encodings) << what;
    }
}

TEST(LegacyText, TheReadingThatMakesSenseWinsAndTheViewersOrderBreaksTies) {
    const struct {
        const char* what;
        std::string bytes;
        Names encodings;
        std::string text;
    } cases[] = {
        // Read as Cyrillic it is "DES ЙVЙNEMENTS": words of two scripts give that reading away.
        {"French for a Russian reader", "DES \xC9V\xC9NEMENTS", {"windows-1251", "windows-1252"}, "DES ÉVÉNEMENTS"},
        {"Russian for a Russian reader", "\xCF\xF0\xE8\xE2\xE5\xF2", {"windows-1251", "windows-1252"}, "Привет"},
        {"Greek for a Greek reader", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", {"windows-1253", "windows-1252"}, "Καλημέρα"},
        {"Polish for a Polish reader", "Za\xBF\xF3\xB3\xE6", {"windows-1250", "windows-1252"}, "Zażółć"},
        {"Japanese for a Japanese reader", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", {"shift_jis", "windows-1252"},
         "こんにちは"},
        // As Shift JIS it is half-width katakana among Latin letters.
        {"French for a Japanese reader", "\xC9t\xE9 \xE0 Paris", {"shift_jis", "windows-1252"}, "Été à Paris"},
        {"a name the runtime does not know is passed over", "caf\xE9", {"x-no-such-code-page", "windows-1252"},
         "café"},
        {"a NUL byte stays in the text", std::string("a\0\xE9", 3), {"windows-1252"}, std::string("a\0é", 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeLegacyText(c.bytes, c.encodings), c.text) << c.what;
}

TEST(LegacyText, NoneWhenNoEncodingReadsTheBytes) {
    // A lead byte of Shift JIS with nothing after it.
    EXPECT_EQ(decodeLegacyText("abc\x82", {"shift_jis"}), std::nullopt);
    EXPECT_EQ(decodeLegacyText("caf\xE9", {}), std::nullopt);
}

TEST(LegacyText, TheSubtitleReadersTakeTheDecoderOfThePagesLanguages) {
    // Node has no navigator of its own: a Russian reader's page is made for the test.
    EM_ASM({ globalThis.navigator = {languages : "ru-RU en".split(" ")}; });
    const Names languages = platform::web::browserLanguages();
    const auto decoder = platform::web::browserLegacyDecoder();
    EM_ASM({ delete globalThis.navigator; });
    EXPECT_EQ(languages, (Names{"ru-RU", "en"}));
    const struct {
        std::string bytes;
        std::string_view text;
    } cases[] = {
        // Without the page's languages this would read as Windows-1252: "Ïðèâåò".
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\n\xCF\xF0\xE8\xE2\xE5\xF2\r\n", "Привет"},
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\nDES \xC9V\xC9NEMENTS\r\n", "DES ÉVÉNEMENTS"},
    };
    for (const auto& c : cases) {
        const subtitles::DecodedText decoded = subtitles::decodeDetectingEncoding(c.bytes, decoder);
        EXPECT_NE(decoded.text.find(c.text), std::string_view::npos) << decoded.text;
    }
    EXPECT_FALSE(platform::web::browserLanguages().empty()) << "the runtime's locale where there is no navigator";
}

} // namespace
