#pragma once

#include "subtitles/subtitle_item.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace app {

/// Answers "which cue shows at this position" in logarithmic time: the last cue, in list order, whose
/// interval holds the position, a cue holding the times after its start up to its end inclusive (so a
/// cue that does not end after it starts, -1 to -1 among them, never shows). Built once per cue list;
/// it keeps indices only, so it stays valid while the list is unchanged. Main thread only.
class CueIndex {
public:
    CueIndex() = default;
    explicit CueIndex(const std::vector<subtitles::SubtitleItem>& cues);

    /// Index in the list of the cue showing at `milliseconds`, or none.
    std::optional<std::size_t> find(std::int64_t milliseconds) const;
    /// True when no cue shows at any position (no cues, or none that ends after it starts).
    bool empty() const { return m_startsBefore.empty(); }

private:
    // The timeline cut where the answer changes: from m_startsBefore[k] + 1 up to the next start, cue
    // m_cues[k] shows (-1: none). Positions before the first start show nothing. Kept less one, a
    // cue's start or end: 32 bits each.
    std::vector<std::int32_t> m_startsBefore;
    std::vector<std::int32_t> m_cues;
};

} // namespace app
