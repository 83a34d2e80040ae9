#include "theatre/cue_index.hpp"

#include <algorithm>
#include <limits>
#include <queue>

namespace app {

namespace {

using subtitles::SubtitleItem;

// A cue that holds no position never opens or closes.
bool holdsTime(const SubtitleItem& cue) {
    return cue.startTime < cue.endTime;
}

// The cues that hold a position, in order of one of their times (the start or the end). Files list
// their cues in order, so mostly this is the list itself and costs nothing; otherwise it is a sorted
// list of 32-bit indices, an eighth of the cues' own size.
class TimeOrder {
public:
    TimeOrder(const std::vector<SubtitleItem>& cues, std::int32_t SubtitleItem::*time)
        : m_cues(cues), m_time(time) {
        bool inOrder = true;
        std::int32_t last = std::numeric_limits<std::int32_t>::min();
        for (const SubtitleItem& cue : cues) {
            if (!holdsTime(cue))
                continue;
            inOrder = inOrder && last <= cue.*time;
            last = cue.*time;
        }
        if (inOrder) {
            skipToTime();
            return;
        }
        m_listOrder = false;
        for (std::size_t i = 0; i < cues.size(); ++i)
            if (holdsTime(cues[i]))
                m_sorted.push_back(static_cast<std::int32_t>(i));
        std::sort(m_sorted.begin(), m_sorted.end(), [&](std::int32_t a, std::int32_t b) {
            return cues[std::size_t(a)].*time < cues[std::size_t(b)].*time;
        });
    }

    bool done() const { return m_at >= (m_listOrder ? m_cues.size() : m_sorted.size()); }
    std::int32_t cue() const { return m_listOrder ? static_cast<std::int32_t>(m_at) : m_sorted[m_at]; }
    std::int32_t time() const { return m_cues[static_cast<std::size_t>(cue())].*m_time; }
    void advance() {
        ++m_at;
        if (m_listOrder)
            skipToTime();
    }

private:
    void skipToTime() {
        while (m_at < m_cues.size() && !holdsTime(m_cues[m_at]))
            ++m_at;
    }

    const std::vector<SubtitleItem>& m_cues;
    std::int32_t SubtitleItem::*m_time;
    bool m_listOrder = true;
    std::vector<std::int32_t> m_sorted;
    std::size_t m_at = 0;
};

} // namespace

CueIndex::CueIndex(const std::vector<SubtitleItem>& cues) {
    // A sweep over whole milliseconds: cue i holds [start + 1, end], so it opens at start + 1 and closes
    // at end + 1. The opening and the closing edges come in time order from two sequences merged as
    // they go; between two consecutive edge times the answer is the largest open index, and closed
    // cues leave the heap lazily, when they reach its top.
    TimeOrder opening(cues, &SubtitleItem::startTime);
    TimeOrder closing(cues, &SubtitleItem::endTime);
    const std::size_t holding = static_cast<std::size_t>(std::count_if(cues.begin(), cues.end(), holdsTime));
    // Never more cuts than edges; a reservation is only address space until it is written, and what
    // is left of it goes at the end.
    m_startsBefore.reserve(holding * 2);
    m_cues.reserve(holding * 2);
    std::priority_queue<std::int32_t> open;
    std::vector<bool> closed(cues.size(), false);
    while (!opening.done() || !closing.done()) {
        const std::int32_t before = opening.done()   ? closing.time()
                                    : closing.done() ? opening.time()
                                                     : std::min(opening.time(), closing.time());
        for (; !opening.done() && opening.time() == before; opening.advance())
            open.push(opening.cue());
        for (; !closing.done() && closing.time() == before; closing.advance())
            closed[static_cast<std::size_t>(closing.cue())] = true;
        while (!open.empty() && closed[static_cast<std::size_t>(open.top())])
            open.pop();
        const std::int32_t showing = open.empty() ? -1 : open.top();
        if (m_cues.empty() || m_cues.back() != showing) {
            m_startsBefore.push_back(before);
            m_cues.push_back(showing);
        }
    }
    m_startsBefore.shrink_to_fit();
    m_cues.shrink_to_fit();
}

std::optional<std::size_t> CueIndex::find(std::int64_t milliseconds) const {
    // A cut starting at `before + 1` holds the positions from there on.
    const std::int64_t before = milliseconds - 1;
    if (before < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    const auto key =
        static_cast<std::int32_t>(std::min<std::int64_t>(before, std::numeric_limits<std::int32_t>::max()));
    const auto after = std::upper_bound(m_startsBefore.begin(), m_startsBefore.end(), key);
    if (after == m_startsBefore.begin())
        return std::nullopt;
    const std::int32_t cue = m_cues[static_cast<std::size_t>(after - m_startsBefore.begin() - 1)];
    if (cue < 0)
        return std::nullopt;
    return static_cast<std::size_t>(cue);
}

} // namespace app
