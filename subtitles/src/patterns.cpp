#include "patterns.hpp"

namespace subtitles::patterns {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

std::optional<std::string_view> findTimecode(std::string_view text) {
    // A match can only start at the first digit of a run: starting later in the same run meets the
    // same colon, or none, at the same place. So each run is tried once and the scan stays linear.
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        std::size_t end = skipDigits(text, at);
        const std::size_t runEnd = end;
        bool matched = false;
        for (int colon = 0; colon < 2; ++colon) {
            if (end + 1 < text.size() && text[end] == ':' && isDigit(text[end + 1])) {
                end = skipDigits(text, end + 1);
                matched = colon == 1;
            } else {
                break;
            }
        }
        if (matched) {
            if (end + 1 < text.size() && (text[end] == ',' || text[end] == '.') && isDigit(text[end + 1])) {
                end = skipDigits(text, end + 1);
            }
            return text.substr(start, end - start);
        }
        at = runEnd;
    }
    return std::nullopt;
}

} // namespace subtitles::patterns
