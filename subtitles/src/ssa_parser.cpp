/*
 * Turns a script into cues in one forward pass over its lines. Lines are skipped up to the events
 * marker, the line after it tells at which comma-separated positions start, end and text stand,
 * and each dialogue line that follows is cut at those positions. The positions are all that passes
 * from the header to the event lines. A missing marker, a missing column or a result without cues
 * is thrown, not returned as an empty list.
 */
#include "subtitles/ssa_parser.hpp"

#include "subtitles/errors.hpp"
#include "subtitles/line_reader.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>

namespace subtitles {

namespace {

// The largest std::size_t, which no field index can reach, so it never equals a real position.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Zero-based positions, with the label counted in field 0: "Format: Layer, Start, End, Text" puts
// start at 1, end at 2 and text at 3.
struct Columns {
    std::size_t start = kNotFound;
    std::size_t end = kNotFound;
    std::size_t text = kNotFound;
};

// Names are trimmed before they are compared, since headers usually put a space after each comma.
// When a name occurs twice, the first position stays. The last field has no comma after it, so it
// is compared before the return.
Columns findColumns(std::string_view header) {
    Columns columns;
    std::size_t index = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = header.find(SsaParser::kSeparator, at);
        const std::string_view field = trimWhiteSpace(
            header.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (columns.start == kNotFound && field == SsaParser::kStartColumn) {
            columns.start = index;
        }
        if (columns.end == kNotFound && field == SsaParser::kEndColumn) {
            columns.end = index;
        }
        if (columns.text == kNotFound && field == SsaParser::kTextColumn) {
            columns.text = index;
        }
        if (comma == std::string_view::npos) {
            return columns;
        }
        at = comma + 1;
        ++index;
    }
}

// The fields an event line needs, found in one pass over its commas and kept as views.
struct EventFields {
    std::string_view start;
    std::string_view end;
    std::string_view text; // from the text field to the end of the line, commas included
};

// Expects all three positions to be found, which parseStream checks first; a kNotFound among them
// would become `last` and the scan would run through every comma.
EventFields splitEvent(std::string_view line, const Columns& columns) {
    EventFields fields;
    const std::size_t last = std::max({columns.start, columns.end, columns.text});
    bool haveStart = false, haveEnd = false;
    std::size_t index = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = line.find(SsaParser::kSeparator, at);
        const std::string_view field =
            line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        if (index == columns.start) {
            fields.start = field;
            haveStart = true;
        }
        if (index == columns.end) {
            fields.end = field;
            haveEnd = true;
        }
        // Taken from `at` and not from `field`, so commas in the dialogue survive: with text at 3,
        // "Dialogue: 0,0:00:01.00,0:00:02.00,Hi, you" gives "Hi, you".
        if (index == columns.text) {
            fields.text = line.substr(at);
        }
        if (comma == std::string_view::npos || index == last) {
            break;
        }
        at = comma + 1;
        ++index;
    }
    // Only a missing start or end throws. A line that stops before its text field leaves `text`
    // empty, and parseStream drops it.
    if (!haveStart || !haveEnd) {
        // The line has fewer fields than the header promised: an index failure, not a format one.
        throw std::out_of_range(fmt::format("Event line has {0} fields; field #{1} is needed", index + 1,
                                            std::max(columns.start, columns.end)));
    }
    return fields;
}

} // namespace

std::vector<SubtitleItem> SsaParser::parseStream(Stream& ssaStream, Encoding encoding) const {
    if (!ssaStream.canRead() || !ssaStream.canSeek()) {
        throw InvalidArgumentError(fmt::format("Stream must be seekable and readable in a subtitles parser. "
                                               "Operation interrupted; isSeekable: {0} - isReadable: {1}",
                                               toText(ssaStream.canSeek()), toText(ssaStream.canRead())));
    }
    // SubParser hands the same stream to one parser after another, so each has to start from the
    // beginning.
    ssaStream.seek(0);
    LineReader reader(ssaStream, encoding);

    std::size_t lineNumber = 1;
    while (true) {
        const auto line = reader.readLine();
        if (!line) {
            throw InvalidArgumentError(fmt::format(
                "We reached line '{0}' with line number #{1} without finding to Event section ({2})", "",
                lineNumber, kEventLine));
        }
        // The whole line must equal the marker; nothing is trimmed first.
        if (*line == kEventLine) {
            break;
        }
        ++lineNumber;
    }

    const auto header = reader.readLine();
    // The header must follow the marker directly: a blank line here is refused, not skipped.
    if (!header || header->empty()) {
        throw InvalidArgumentError(fmt::format(
            "The header line after the line '{0}' was null -> no need to continue parsing", kEventLine));
    }
    const Columns columns = findColumns(*header);
    // Position 0 holds the line's label as well ("Format: Start"), so a name found there is not a column.
    const auto usable = [](std::size_t column) { return column != kNotFound && column >= 1; };
    if (!usable(columns.start) || !usable(columns.end) || !usable(columns.text)) {
        throw InvalidArgumentError(
            fmt::format("Couldn't find all the necessary columns headers ({0}, {1}, {2}) in header line {3}",
                        kStartColumn, kEndColumn, kTextColumn, *header));
    }

    std::vector<SubtitleItem> items;
    while (const auto line = reader.readLine()) {
        // Besides skipping blank lines, this guards front() below, which is undefined on an empty
        // view.
        if (line->empty()) {
            continue;
        }
        // The next section ([Fonts], [Graphics], an editor's own data) ends the events.
        if (line->front() == '[') {
            break;
        }
        // Only dialogue is shown: "Comment:" events, ";" notes and any other label are not cues.
        const std::size_t colon = line->find(':');
        // The first colon ends the label, so the colons inside the timecodes play no part.
        if (colon == std::string_view::npos || trimWhiteSpace(line->substr(0, colon)) != kDialogueLabel) {
            continue;
        }
        // The out_of_range thrown for a short line is not caught here: one such dialogue line ends
        // the whole parse, and cues already gathered are lost.
        const EventFields fields = splitEvent(*line, columns);
        const std::int32_t start = parseSsaTimecode(fields.start);
        const std::int32_t end = parseSsaTimecode(fields.end);
        // A cue may start at 0 ms but has to end at 1 ms or later; a line that fails the test is
        // dropped without an error.
        if (start >= 0 && end >= 1 && !fields.text.empty()) {
            SubtitleItem item;
            item.startTime = start;
            item.endTime = end;
            // The text becomes a single entry, neither trimmed nor split at any line-break code it
            // holds.
            item.lines.emplace_back(fields.text);
            items.push_back(std::move(item));
        }
    }
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid Ssa format");
    }
    return items;
}

std::int32_t SsaParser::parseSsaTimecode(std::string_view s) {
    return parseTimeSpanMilliseconds(s);
}

} // namespace subtitles
