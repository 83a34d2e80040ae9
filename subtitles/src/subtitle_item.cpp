#include "subtitles/subtitle_item.hpp"

#include "subtitles/time_span.hpp"

namespace subtitles {

std::string SubtitleItem::ToString() const {
    std::string text = formatTimeSpanLong(StartTime);
    text += " --> ";
    text += formatTimeSpanLong(EndTime);
    text += ": ";
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += Lines[i];
    }
    return text;
}

} // namespace subtitles
