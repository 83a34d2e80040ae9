#include "theatre/cue_index.hpp"

#include <algorithm>
#include <queue>

namespace app {

CueIndex::CueIndex(const std::vector<subtitles::SubtitleItem>& cues) {
    // A sweep over whole milliseconds: cue i holds [start + 1, end], so it opens at start + 1 and closes
    // at end + 1. Between two consecutive edges the answer is the largest open index; closed cues leave
    // the heap lazily, when they reach its top.
    struct Edge {
        std::int64_t at;
        std::int32_t cue;
        bool opens;
    };
    std::vector<Edge> edges;
    edges.reserve(cues.size() * 2);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const std::int64_t first = std::int64_t{cues[i].startTime} + 1;
        const std::int64_t last = cues[i].endTime;
        if (first > last)
            continue;
        edges.push_back({first, static_cast<std::int32_t>(i), true});
        edges.push_back({last + 1, static_cast<std::int32_t>(i), false});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });

    std::priority_queue<std::int32_t> open;
    std::vector<bool> closed(cues.size(), false);
    for (std::size_t e = 0; e < edges.size();) {
        const std::int64_t at = edges[e].at;
        for (; e < edges.size() && edges[e].at == at; ++e) {
            if (edges[e].opens)
                open.push(edges[e].cue);
            else
                closed[static_cast<std::size_t>(edges[e].cue)] = true;
        }
        while (!open.empty() && closed[static_cast<std::size_t>(open.top())])
            open.pop();
        const std::int32_t showing = open.empty() ? -1 : open.top();
        if (m_cues.empty() || m_cues.back() != showing) {
            m_starts.push_back(at);
            m_cues.push_back(showing);
        }
    }
}

std::optional<std::size_t> CueIndex::find(std::int64_t milliseconds) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), milliseconds);
    if (after == m_starts.begin())
        return std::nullopt;
    const std::int32_t cue = m_cues[static_cast<std::size_t>(after - m_starts.begin() - 1)];
    if (cue < 0)
        return std::nullopt;
    return static_cast<std::size_t>(cue);
}

} // namespace app
