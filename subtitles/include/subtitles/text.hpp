#pragma once

#include <string>
#include <string_view>

namespace subtitles {

/// True for the characters Unicode calls white space: the space separators (no-break space
/// included), the line and paragraph separators, tab, LF, VT, FF, CR and next line (U+0085).
bool isWhiteSpace(char32_t c);

/// Valid UTF-8 text without the white space at its start and end.
std::string_view trimWhiteSpace(std::string_view text);
/// Valid UTF-8 text without the white space at its start.
std::string_view trimWhiteSpaceStart(std::string_view text);
/// Valid UTF-8 text without the white space at its end.
std::string_view trimWhiteSpaceEnd(std::string_view text);
/// True when the text is empty or white space only.
inline bool isBlank(std::string_view text) {
    return trimWhiteSpaceStart(text).empty();
}

/// "True" or "False", as messages print truth values.
inline std::string_view toText(bool value) {
    return value ? "True" : "False";
}

} // namespace subtitles
