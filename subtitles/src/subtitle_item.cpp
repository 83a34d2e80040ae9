/*
 * Renders a cue as one string: long-form start and end times, then the text lines joined by
 * newlines, with none trailing.
 */
#include "subtitles/subtitle_item.hpp"

#include "subtitles/time_span.hpp"

namespace subtitles {

std::string SubtitleItem::toString() const {
    std::string text = formatTimeSpanLong(startTime);
    text += " --> ";
    text += formatTimeSpanLong(endTime);
    text += ": ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += lines[i];
    }
    return text;
}

} // namespace subtitles
