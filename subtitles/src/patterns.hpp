#pragma once

// The few fixed regular expressions of the parsers, as hand-written matchers: linear time, no
// allocation, no recursion. Each names its pattern; the tests check every matcher against RE2
// compiled from that pattern. "Digit" means the ASCII digits 0 to 9 throughout.

#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace subtitles::patterns {

/// A match of the SubRip timecode pattern and its digit runs (`fraction` empty when absent).
struct TimecodeMatch {
    std::string_view text;
    std::string_view hours, minutes, seconds, fraction;
};

/// First (leftmost, greedy) match of [0-9]+:[0-9]+:[0-9]+([,\.][0-9]+)? in `text`.
std::optional<TimecodeMatch> findTimecode(std::string_view text);

/// The text before and after the one arrow of `line`, or none unless it holds exactly one. Arrows are
/// found scanning from the left, trying `arrows` in order at each place; a match is cut out and the
/// scan goes on after it. Every arrow starts with '-'.
std::optional<std::pair<std::string_view, std::string_view>>
splitAtSingleArrow(std::string_view line, std::span<const std::string_view> arrows);

/// First (leftmost) match of \d{2}:\d{2}:\d{2}\.\d{2},\d{2}:\d{2}:\d{2}\.\d{2} in `text`.
std::optional<std::string_view> findSubViewerTimestampPair(std::string_view text);

/// The three groups of a MicroDVD cue line.
struct MicroDvdLineMatch {
    std::string_view startFrame; ///< group 1: -?\d+
    std::string_view endFrame;   ///< group 2: -?\d+
    std::string_view text;       ///< group 3: the rest, up to a line feed (lines hold none)
};

/// Match of ^[{\[](-?\d+)[}\]][{\[](-?\d+)[}\]](.*) at the start of `text`.
std::optional<MicroDvdLineMatch> matchMicroDvdLine(std::string_view text);

/// The groups of a WebVTT timestamp; `hours` is empty for the short form.
struct VttTimestampMatch {
    std::string_view hours;
    std::string_view minutes;
    std::string_view seconds;
    std::string_view fraction;
};

/// First (leftmost, greedy) match of ([0-9]+):([0-9]+):([0-9]+)[,\.]([0-9]+) in `text`.
std::optional<VttTimestampMatch> findVttLongTimestamp(std::string_view text);

/// First (leftmost, greedy) match of ([0-9]+):([0-9]+)[,\.]([0-9]+) in `text`.
std::optional<VttTimestampMatch> findVttShortTimestamp(std::string_view text);

} // namespace subtitles::patterns
