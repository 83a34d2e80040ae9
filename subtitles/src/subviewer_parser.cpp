/*
 * Reads SubViewer text in a single forward pass over the stream's lines. The first line must match
 * a fixed header, then a bounded search finds the first timestamp line, and from there each
 * timestamp line closes the cue before it and opens the next. Time text is converted by the shared
 * time-span parser, and a stream that yields no usable cue is an error.
 */
#include "subtitles/subviewer_parser.hpp"

#include "patterns.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/line_reader.hpp"
#include "subtitles/time_span.hpp"

#include <fmt/format.h>

namespace subtitles {

std::vector<SubtitleItem> SubViewerParser::parseStream(Stream& subStream, Encoding encoding) const {
    // No check of its own: a stream that cannot seek fails here with the stream's error.
    subStream.seek(0);
    LineReader reader(subStream, encoding);

    const auto first = reader.readLine();
    if (!first || *first != kFirstLine) {
        throw InvalidArgumentError("Stream is not in a valid SubViewer format");
    }

    int lineNumber = 2;
    std::optional<std::string_view> line = reader.readLine();
    while (true) {
        if (!line || lineNumber > kMaxLineNumberForItems) {
            throw InvalidArgumentError(
                fmt::format("Couldn't find the first timestamp line in the current sub file. "
                            "Last line read: '{0}', line number #{1}",
                            line.value_or(std::string_view{}), lineNumber));
        }
        if (isTimestampLine(*line)) {
            break;
        }
        line = reader.readLine();
        ++lineNumber;
    }

    std::vector<SubtitleItem> items;
    // This view is held while later lines are read, so it relies on the reader keeping the text of
    // earlier lines alive.
    std::string_view timestampLine = *line;
    std::vector<std::string> textLines;
    const auto finishCue = [&] {
        // Parsed before the text check, so a malformed timestamp line throws even when its cue has
        // no text.
        const auto [start, end] = parseTimecodeLine(timestampLine);
        if (start >= 1 && end >= 1 && !textLines.empty()) {
            SubtitleItem item;
            item.startTime = start;
            item.endTime = end;
            item.lines = std::move(textLines);
            items.push_back(std::move(item));
        }
        // Clears the text of a skipped cue too, so it cannot leak into the next one.
        textLines = {};
    };
    while ((line = reader.readLine())) {
        if (isTimestampLine(*line)) {
            finishCue();
            timestampLine = *line;
        } else if (!line->empty()) {
            textLines.emplace_back(*line);
        }
    }
    // No timestamp line follows the last cue, so it is closed here.
    finishCue();

    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid SubViewer format");
    }
    return items;
}

bool SubViewerParser::isTimestampLine(std::string_view line) const {
    return !line.empty() && patterns::findSubViewerTimestampPair(line).has_value();
}

// Requires exactly one separator; an unreadable time beside it is returned as a value, not thrown.
std::pair<std::int32_t, std::int32_t> SubViewerParser::parseTimecodeLine(std::string_view line) const {
    const std::size_t comma = line.find(kTimecodeSeparator);
    if (comma == std::string_view::npos ||
        line.find(kTimecodeSeparator, comma + 1) != std::string_view::npos) {
        throw InvalidArgumentError(fmt::format("Couldn't parse the timecodes in line '{0}'", line));
    }
    return {parseTimecode(line.substr(0, comma)), parseTimecode(line.substr(comma + 1))};
}

std::int32_t SubViewerParser::parseTimecode(std::string_view s) {
    return parseTimeSpanMilliseconds(s);
}

} // namespace subtitles
