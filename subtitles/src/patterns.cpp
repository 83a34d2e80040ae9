#include "patterns.hpp"

namespace subtitles::patterns {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

std::optional<TimecodeMatch> findTimecode(std::string_view text) {
    // A match can only start at the first digit of a run: starting later in the same run meets the
    // same colon, or none, at the same place. So each run is tried once and the scan stays linear.
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        const std::size_t runEnd = skipDigits(text, at);
        std::string_view runs[3] = {text.substr(start, runEnd - start)};
        std::size_t end = runEnd;
        std::size_t found = 1;
        while (found < 3 && end + 1 < text.size() && text[end] == ':' && isDigit(text[end + 1])) {
            const std::size_t next = skipDigits(text, end + 1);
            runs[found++] = text.substr(end + 1, next - end - 1);
            end = next;
        }
        if (found == 3) {
            TimecodeMatch match{{}, runs[0], runs[1], runs[2], {}};
            if (end + 1 < text.size() && (text[end] == ',' || text[end] == '.') && isDigit(text[end + 1])) {
                const std::size_t next = skipDigits(text, end + 1);
                match.fraction = text.substr(end + 1, next - end - 1);
                end = next;
            }
            match.text = text.substr(start, end - start);
            return match;
        }
        at = runEnd;
    }
    return std::nullopt;
}

} // namespace subtitles::patterns
