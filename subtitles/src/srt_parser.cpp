#include "subtitles/srt_parser.hpp"

#include "subtitles/errors.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"
#include "patterns.hpp"

#include <cstring>
#include <fmt/format.h>

namespace subtitles {

SrtParser::SubTitleParts SrtParser::GetSrtSubTitleParts(LineReader& reader) {
    // A block is a run of non-blank lines. Its text is never rebuilt: the lines stay views into the
    // reader's text, which is what the cue assembly reads anyway.
    SubTitleParts parts;
    bool inBlock = false;
    while (auto line = reader.readLine()) {
        if (isBlank(*line)) {
            if (inBlock) {
                parts.blockEnds.push_back(parts.lines.size());
                inBlock = false;
            }
            continue;
        }
        parts.lines.push_back(*line);
        inBlock = true;
    }
    if (inBlock) {
        parts.blockEnds.push_back(parts.lines.size());
    }
    return parts;
}

std::vector<SubtitleItem> SrtParser::ParseStream(Stream& srtStream, Encoding encoding) const {
    if (!srtStream.canRead() || !srtStream.canSeek()) {
        throw InvalidArgumentError(fmt::format("Stream must be seekable and readable in a subtitles parser. "
                                               "Operation interrupted; isSeekable: {0} - isReadable: {1}",
                                               toText(srtStream.canSeek()), toText(srtStream.canRead())));
    }
    srtStream.seek(0);
    LineReader reader(srtStream, encoding);
    const SubTitleParts parts = GetSrtSubTitleParts(reader);
    if (parts.blockEnds.empty()) {
        throw FormatError("Parsing as srt returned no srt part.");
    }

    std::vector<SubtitleItem> items;
    std::size_t line = 0;
    for (const std::size_t blockEnd : parts.blockEnds) {
        SubtitleItem item;
        for (; line < blockEnd; ++line) {
            // Non-blank by construction, so trimming never leaves an empty line to drop.
            const std::string_view text = trimWhiteSpace(parts.lines[line]);
            if (item.StartTime == 0 && item.EndTime == 0) {
                std::int32_t start = 0, end = 0;
                if (TryParseTimecodeLine(text, start, end)) {
                    item.StartTime = start;
                    item.EndTime = end;
                }
            } else {
                item.Lines.emplace_back(text);
            }
        }
        if ((item.StartTime != 0 || item.EndTime != 0) && !item.Lines.empty()) {
            items.push_back(std::move(item));
        }
    }
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid Srt format");
    }
    return items;
}

bool SrtParser::TryParseTimecodeLine(std::string_view line, std::int32_t& startTc, std::int32_t& endTc) const {
    // Every arrow form starts with '-', so only the dashes need a closer look.
    std::size_t arrows = 0;
    std::size_t firstEnd = 0, firstStart = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const void* dash = std::memchr(line.data() + at, '-', line.size() - at);
        if (!dash) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const char*>(dash) - line.data());
        std::size_t matched = 0;
        for (const std::string_view delimiter : _delimiters) {
            if (line.substr(at, delimiter.size()) == delimiter) {
                matched = delimiter.size();
                break;
            }
        }
        if (matched == 0) {
            ++at;
            continue;
        }
        if (++arrows == 1) {
            firstStart = at;
            firstEnd = at + matched;
        }
        at += matched;
    }
    if (arrows != 1) {
        startTc = kNoTime;
        endTc = kNoTime;
        return false;
    }
    startTc = ParseSrtTimecode(line.substr(0, firstStart));
    endTc = ParseSrtTimecode(line.substr(firstEnd));
    return true;
}

std::int32_t SrtParser::ParseSrtTimecode(std::string_view s) {
    const auto match = patterns::findTimecode(s);
    if (!match) {
        return kNoTime;
    }
    std::string text(*match);
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    return parseTimeSpanMilliseconds(text);
}

} // namespace subtitles
