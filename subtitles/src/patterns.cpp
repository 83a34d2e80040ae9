#include "patterns.hpp"

#include <array>
#include <cstddef>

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

std::optional<std::pair<std::string_view, std::string_view>>
splitAtSingleArrow(std::string_view line, std::span<const std::string_view> arrows) {
    std::size_t found = 0;
    std::size_t firstStart = 0, firstEnd = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '-') {
            continue;
        }
        std::size_t matched = 0;
        for (const std::string_view arrow : arrows) {
            // Arrows are three bytes or fewer: compare in place rather than through memcmp.
            std::size_t k = 0;
            while (k < arrow.size() && at + k < line.size() && line[at + k] == arrow[k]) {
                ++k;
            }
            if (k == arrow.size()) {
                matched = k;
                break;
            }
        }
        if (matched == 0) {
            continue;
        }
        if (++found == 1) {
            firstStart = at;
            firstEnd = at + matched;
        } else {
            return std::nullopt;
        }
        at += matched - 1;
    }
    if (found != 1) {
        return std::nullopt;
    }
    return std::pair{line.substr(0, firstStart), line.substr(firstEnd)};
}

namespace {

// Reads "digits separator" runs starting at a digit run: `groups` runs of digits, the first
// `groups - 1` followed by one of the separators in `separators[i]`. Every run is taken whole,
// which is what greedy [0-9]+ followed by a non-digit amounts to.
template <std::size_t N>
bool matchRuns(std::string_view text, std::size_t at, const std::array<std::string_view, N>& separators,
               std::array<std::string_view, N + 1>& groups) {
    for (std::size_t i = 0; i <= N; ++i) {
        if (at >= text.size() || !isDigit(text[at])) {
            return false;
        }
        const std::size_t end = skipDigits(text, at);
        groups[i] = text.substr(at, end - at);
        at = end;
        if (i == N) {
            return true;
        }
        if (at >= text.size() || separators[i].find(text[at]) == std::string_view::npos) {
            return false;
        }
        ++at;
    }
    return false;
}

// A match can only start at the first digit of a run: starting later in the same run reaches the
// same separator with a shorter first group. So each run is tried once; an attempt reads at most
// N + 1 runs, and the scan stays linear.
template <std::size_t N>
std::optional<std::array<std::string_view, N + 1>>
findRuns(std::string_view text, const std::array<std::string_view, N>& separators) {
    std::array<std::string_view, N + 1> groups{};
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        if (matchRuns(text, at, separators, groups)) {
            return groups;
        }
        at = skipDigits(text, at);
    }
    return std::nullopt;
}

// Reads [{\[](-?\d+)[}\]] at `at`; `at` moves past it.
bool matchFrame(std::string_view text, std::size_t& at, std::string_view& frame) {
    if (at >= text.size() || (text[at] != '{' && text[at] != '[')) {
        return false;
    }
    std::size_t i = at + 1;
    const std::size_t start = i;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t digits = i;
    i = skipDigits(text, i);
    if (i == digits || i >= text.size() || (text[i] != '}' && text[i] != ']')) {
        return false;
    }
    frame = text.substr(start, i - start);
    at = i + 1;
    return true;
}

} // namespace

std::optional<std::string_view> findSubViewerTimestampPair(std::string_view text) {
    static constexpr std::string_view kShape = "dd:dd:dd.dd,dd:dd:dd.dd";
    if (text.size() < kShape.size()) {
        return std::nullopt;
    }
    // The shape has a fixed length, so each candidate costs at most 23 comparisons: linear.
    for (std::size_t at = 0; at + kShape.size() <= text.size(); ++at) {
        std::size_t i = 0;
        for (; i < kShape.size(); ++i) {
            const char c = text[at + i];
            if (kShape[i] == 'd' ? !isDigit(c) : c != kShape[i]) {
                break;
            }
        }
        if (i == kShape.size()) {
            return text.substr(at, kShape.size());
        }
    }
    return std::nullopt;
}

std::optional<MicroDvdLineMatch> matchMicroDvdLine(std::string_view text) {
    MicroDvdLineMatch match;
    std::size_t at = 0;
    if (!matchFrame(text, at, match.startFrame) || !matchFrame(text, at, match.endFrame)) {
        return std::nullopt;
    }
    // `.` stops at a line feed; the parsers' lines never hold one, but the matcher keeps to the
    // pattern so that it agrees with the reference on any text.
    const std::size_t lineFeed = text.find('\n', at);
    match.text = text.substr(at, lineFeed == std::string_view::npos ? std::string_view::npos : lineFeed - at);
    return match;
}

std::optional<VttTimestampMatch> findVttLongTimestamp(std::string_view text) {
    static constexpr std::array<std::string_view, 3> kSeparators{":", ":", ",."};
    const auto groups = findRuns(text, kSeparators);
    if (!groups) {
        return std::nullopt;
    }
    return VttTimestampMatch{(*groups)[0], (*groups)[1], (*groups)[2], (*groups)[3]};
}

std::optional<VttTimestampMatch> findVttShortTimestamp(std::string_view text) {
    static constexpr std::array<std::string_view, 2> kSeparators{":", ",."};
    const auto groups = findRuns(text, kSeparators);
    if (!groups) {
        return std::nullopt;
    }
    return VttTimestampMatch{{}, (*groups)[0], (*groups)[1], (*groups)[2]};
}

} // namespace subtitles::patterns
