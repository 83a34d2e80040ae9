#pragma once

// The few fixed regular expressions of the parsers, as hand-written matchers: linear time, no
// allocation, no recursion. Each names its pattern; the tests check every matcher against RE2
// compiled from that pattern. "Digit" means the ASCII digits 0 to 9 throughout.

#include <optional>
#include <string_view>

namespace subtitles::patterns {

/// A match of the SubRip timecode pattern and its digit runs (`fraction` empty when absent).
struct TimecodeMatch {
    std::string_view text;
    std::string_view hours, minutes, seconds, fraction;
};

/// First (leftmost, greedy) match of [0-9]+:[0-9]+:[0-9]+([,\.][0-9]+)? in `text`.
std::optional<TimecodeMatch> findTimecode(std::string_view text);

} // namespace subtitles::patterns
