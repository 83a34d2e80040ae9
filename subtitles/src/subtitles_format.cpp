#include "subtitles/subtitles_format.hpp"

#include <string>

namespace subtitles {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// The patterns are escaped literals ("\.srt"): a backslash takes the next character as it is.
// Matching one is an unanchored, case-insensitive search for that literal.
bool SubtitlesFormat::extensionMatches(std::string_view fileExtension) const {
    if (!extension) {
        return false;
    }
    std::string literal;
    for (std::size_t i = 0; i < extension->size(); ++i) {
        const char c =
            (*extension)[i] == '\\' && i + 1 < extension->size() ? (*extension)[++i] : (*extension)[i];
        literal += asciiLower(c);
    }
    if (literal.size() > fileExtension.size()) {
        return false;
    }
    for (std::size_t start = 0; start + literal.size() <= fileExtension.size(); ++start) {
        std::size_t k = 0;
        while (k < literal.size() && asciiLower(fileExtension[start + k]) == literal[k]) {
            ++k;
        }
        if (k == literal.size()) {
            return true;
        }
    }
    return false;
}

} // namespace subtitles
