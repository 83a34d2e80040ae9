#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace subtitles {

/// One timed cue. Times are milliseconds from the start of the video; -1 is the no-time value.
/// Nothing is enforced between the fields: a cue may start after it ends or overlap another.
struct SubtitleItem {
    std::int32_t startTime = 0;
    std::int32_t endTime = 0;
    /// The cue's text, one element per line, with the source format's markup left in.
    std::vector<std::string> lines;

    /// "start --> end: lines", times in the long duration form and lines joined by LF;
    /// for logs and inspection.
    std::string toString() const;

    friend bool operator==(const SubtitleItem&, const SubtitleItem&) = default;
};

} // namespace subtitles
