// Legacy text through the browser's TextDecoder, for subtitle files that are not UTF-8.
#include "platform/web/text_decoding.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

extern "C" {
// The text holds one language tag per line. browserLanguages() takes ownership and releases it
// with std::free, so it has to come from malloc; null counts as no languages.
char* matineeTextLanguages();
// The encodings arrive as names that each end in a newline, in order of preference. The result
// belongs to the caller, who frees it, and its length comes back through outSize; null means that
// there is no decoded text.
char* matineeTextDecode(const char* bytes, int size, const char* encodings, int* outSize);
}

namespace platform::web {

namespace {

constexpr const char* kFallbackEncoding = "windows-1252";

struct LanguageEncoding {
    std::string_view language;
    std::string_view encoding;
};

// The code page each language's old files were written in on the systems that wrote them; a language
// not listed wrote in Windows-1252.
constexpr std::array kLanguageEncodings{
    LanguageEncoding{"ru", "windows-1251"}, LanguageEncoding{"uk", "windows-1251"},
    LanguageEncoding{"be", "windows-1251"}, LanguageEncoding{"bg", "windows-1251"},
    LanguageEncoding{"mk", "windows-1251"}, LanguageEncoding{"sr", "windows-1251"},
    LanguageEncoding{"kk", "windows-1251"}, LanguageEncoding{"ky", "windows-1251"},
    LanguageEncoding{"tg", "windows-1251"}, LanguageEncoding{"mn", "windows-1251"},
    LanguageEncoding{"pl", "windows-1250"}, LanguageEncoding{"cs", "windows-1250"},
    LanguageEncoding{"sk", "windows-1250"}, LanguageEncoding{"hu", "windows-1250"},
    LanguageEncoding{"sl", "windows-1250"}, LanguageEncoding{"hr", "windows-1250"},
    LanguageEncoding{"bs", "windows-1250"}, LanguageEncoding{"ro", "windows-1250"},
    LanguageEncoding{"sq", "windows-1250"}, LanguageEncoding{"el", "windows-1253"},
    LanguageEncoding{"tr", "windows-1254"}, LanguageEncoding{"az", "windows-1254"},
    LanguageEncoding{"he", "windows-1255"}, LanguageEncoding{"yi", "windows-1255"},
    LanguageEncoding{"ar", "windows-1256"}, LanguageEncoding{"fa", "windows-1256"},
    LanguageEncoding{"ur", "windows-1256"}, LanguageEncoding{"lt", "windows-1257"},
    LanguageEncoding{"lv", "windows-1257"}, LanguageEncoding{"et", "windows-1257"},
    LanguageEncoding{"vi", "windows-1258"}, LanguageEncoding{"th", "windows-874"},
    LanguageEncoding{"ja", "shift_jis"},    LanguageEncoding{"ko", "euc-kr"},
};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The tag's subtags after the language: "zh-hant-tw" gives "hant", "tw".
bool hasSubtag(std::string_view tag, std::string_view subtag) {
    // The search starts at the first hyphen, so the language itself is not matched: a bare "tw"
    // has no subtag "tw".
    std::size_t at = tag.find('-');
    while (at != std::string_view::npos) {
        const std::size_t end = tag.find('-', at + 1);
        // Whole subtags are compared, not prefixes. In "zh-hant-tw" the first hyphen is at 2 and
        // the next at 7, so four characters from 3 give "hant"; the last subtag has no hyphen
        // after it and runs to the end.
        if (tag.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1) == subtag)
            return true;
        at = end;
    }
    return false;
}

// Expects a lower-case tag with hyphens, which legacyEncodingsFor() prepares. The view returned
// points at a string literal, so it stays valid after the tag is gone.
std::string_view encodingFor(std::string_view tag) {
    const std::string_view language = tag.substr(0, tag.find('-'));
    if (language == "zh") {
        // Traditional characters (Taiwan, Hong Kong, Macao) were Big5; simplified ones GB 2312 and its
        // successors, which GB 18030 reads.
        const bool traditional = hasSubtag(tag, "hant") || hasSubtag(tag, "tw") || hasSubtag(tag, "hk") ||
                                 hasSubtag(tag, "mo");
        return traditional ? "big5" : "gb18030";
    }
    // Serbian and others written in Latin letters wrote in the central European page.
    if (language == "sr" && hasSubtag(tag, "latn"))
        return "windows-1250";
    // The cases that depend on a subtag have to come before this table, which knows the language
    // alone: "sr-latn" has already left with windows-1250, while plain "sr" finds windows-1251
    // here.
    for (const LanguageEncoding& entry : kLanguageEncodings)
        if (entry.language == language)
            return entry.encoding;
    return kFallbackEncoding;
}

// Empty lines are dropped, so a newline at the end adds no entry and empty text gives an empty
// list.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        // The last line has no newline after it; std::min turns the npos of that search into the
        // end of the text. For "a\nb" the ends are 1 and 3, and the next start, 4, is past the
        // size and ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (end > at)
            lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace

// The order is the order of preference, and an encoding keeps the place where it first came up:
// "ru", "uk", "fr" give windows-1251, then windows-1252.
std::vector<std::string> legacyEncodingsFor(const std::vector<std::string>& languages) {
    std::vector<std::string> encodings;
    const auto add = [&encodings](std::string_view encoding) {
        if (std::find(encodings.begin(), encodings.end(), encoding) == encodings.end())
            encodings.emplace_back(encoding);
    };
    for (const std::string& language : languages) {
        std::string tag = lowered(language);
        // Tags written with an underscore are read as well: "zh_TW" becomes "zh-tw" and gives
        // big5.
        std::replace(tag.begin(), tag.end(), '_', '-');
        add(encodingFor(tag));
    }
    // The fallback comes where a language put it, else last: a French reader's files are first French.
    add(kFallbackEncoding);
    return encodings;
}

std::vector<std::string> browserLanguages() {
    const std::unique_ptr<char, decltype(&std::free)> text(matineeTextLanguages(), &std::free);
    return text ? splitLines(text.get()) : std::vector<std::string>{};
}

std::optional<std::string> decodeLegacyText(std::string_view bytes, const std::vector<std::string>& encodings) {
    std::string names;
    // A newline after each name, the last included, marks where it ends within the one string
    // handed over.
    for (const std::string& encoding : encodings)
        names += encoding + '\n';
    int size = 0;
    const std::unique_ptr<char, decltype(&std::free)> text(
        matineeTextDecode(bytes.data(), static_cast<int>(bytes.size()), names.c_str(), &size), &std::free);
    if (!text)
        return std::nullopt;
    // The length is the one reported, not the first zero byte, so text with a zero character in it
    // stays whole. A result of size 0 is an empty string, which differs from the nullopt of a
    // failure.
    return std::string(text.get(), static_cast<std::size_t>(size));
}

std::function<std::optional<std::string>(std::string_view)> browserLegacyDecoder() {
    // The languages are read once, here, and the decoder keeps its own copy of the list. A later
    // change of the browser's languages reaches only a decoder made after it.
    return [encodings = legacyEncodingsFor(browserLanguages())](std::string_view bytes) {
        return decodeLegacyText(bytes, encodings);
    };
}

} // namespace platform::web
