#include "subtitles/srt_parser.hpp"

#include "patterns.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"

#include <fmt/format.h>

namespace subtitles {

std::optional<SrtParser::SubTitleParts::Block> SrtParser::SubTitleParts::next() {
    std::optional<Block> block;
    while (auto line = m_reader.readLine()) {
        if (!isBlank(*line)) {
            if (!block) {
                block = Block{*line, 0};
            }
            // The lines are views into one text, one after another.
            block->text =
                std::string_view(block->text.data(),
                                 static_cast<std::size_t>(line->data() + line->size() - block->text.data()));
            ++block->lineCount;
        } else if (block) {
            return block;
        }
    }
    return block;
}

std::vector<SubtitleItem> SrtParser::parseStream(Stream& srtStream, Encoding encoding) const {
    if (!srtStream.canRead() || !srtStream.canSeek()) {
        throw InvalidArgumentError(fmt::format("Stream must be seekable and readable in a subtitles parser. "
                                               "Operation interrupted; isSeekable: {0} - isReadable: {1}",
                                               toText(srtStream.canSeek()), toText(srtStream.canRead())));
    }
    srtStream.seek(0);
    LineReader reader(srtStream, encoding);
    // Blocks are assembled as they are read: the result is the same as collecting them all first,
    // without holding a second index of the whole text.
    SubTitleParts parts = srtSubTitleParts(reader);
    bool anyBlock = false;
    std::vector<SubtitleItem> items;
    while (const std::optional<SubTitleParts::Block> block = parts.next()) {
        anyBlock = true;
        SubtitleItem item;
        LineSplitter lines(block->text);
        while (const std::optional<std::string_view> line = lines.next()) {
            // Non-blank by construction, so trimming never leaves an empty line to drop.
            const std::string_view text = trimWhiteSpace(*line);
            if (item.startTime == 0 && item.endTime == 0) {
                std::int32_t start = 0, end = 0;
                if (tryParseTimecodeLine(text, start, end)) {
                    item.startTime = start;
                    item.endTime = end;
                }
            } else {
                if (item.lines.empty()) {
                    // At most every line but the timecode line is text: one allocation for the list.
                    item.lines.reserve(block->lineCount - 1);
                }
                item.lines.emplace_back(text);
            }
        }
        if ((item.startTime != 0 || item.endTime != 0) && !item.lines.empty()) {
            items.push_back(std::move(item));
        }
    }
    if (!anyBlock) {
        throw FormatError("Parsing as srt returned no srt part.");
    }
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid Srt format");
    }
    return items;
}

bool SrtParser::tryParseTimecodeLine(std::string_view line, std::int32_t& startTc,
                                     std::int32_t& endTc) const {
    const auto sides = patterns::splitAtSingleArrow(line, kDelimiters);
    if (!sides) {
        startTc = kNoTime;
        endTc = kNoTime;
        return false;
    }
    startTc = parseSrtTimecode(sides->first);
    endTc = parseSrtTimecode(sides->second);
    return true;
}

std::int32_t SrtParser::parseSrtTimecode(std::string_view s) {
    const auto match = patterns::findTimecode(s);
    if (!match) {
        return kNoTime;
    }
    // The match is H:M:S with a comma or dot before the fraction: read as time-span text once the
    // comma is a dot, which is exactly these fields under the time-span range rules.
    TimeSpanFields fields;
    fields.hours = match->hours;
    fields.minutes = match->minutes;
    fields.seconds = match->seconds;
    fields.fraction = match->fraction;
    return timeSpanMilliseconds(fields);
}

} // namespace subtitles
