#include "line_patterns.hpp"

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
