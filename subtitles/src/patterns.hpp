#pragma once

// The few fixed regular expressions of the parsers, as hand-written matchers: linear time, no
// allocation, no recursion. Each names its pattern; the tests check every matcher against RE2
// compiled from that pattern. "Digit" means the ASCII digits 0 to 9 throughout.

#include <optional>
#include <string_view>

namespace subtitles::patterns {

/// First (leftmost, greedy) match of [0-9]+:[0-9]+:[0-9]+([,\.][0-9]+)? in `text`.
std::optional<std::string_view> findTimecode(std::string_view text);

} // namespace subtitles::patterns
