/*
 * Turns a WebVTT stream into subtitle items in two passes. The first gathers the non-blank lines
 * and notes where each blank-line-separated block ends; the second walks the blocks, looks for a
 * timing line in each and takes the lines after it as the cue's text. Both public overloads share
 * that path and differ only in whether the settings after the end time are collected too. Both
 * rewind the stream first, so its position on entry does not matter.
 */
#include "subtitles/vtt_parser.hpp"

#include "patterns.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"

#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>

namespace subtitles {

namespace {

// Throws instead of returning a marker, so an hours field such as 99999999999 ends the whole
// parse, unlike a timestamp that is merely not recognised.
std::int64_t readField(std::string_view digits) {
    if (digits.empty()) {
        return 0; // the hours of the short form
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        throw std::out_of_range(fmt::format("The timestamp field {0} does not fit a 32-bit integer", digits));
    }
    return value;
}

} // namespace

// Keeps all the lines in one flat list, each block end being the index just past its last line. A
// header, a blank line and a three-line cue give four lines and the ends 1 and 4. Runs of blank
// lines add no empty block, because an end is recorded only while a block is open.
VttParser::VttSubTitleParts VttParser::vttSubTitleParts(LineReader& reader) {
    VttSubTitleParts parts;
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
    // The last block often has no blank line after it and must be closed here, or its cue would be
    // lost.
    if (inBlock) {
        parts.blockEnds.push_back(parts.lines.size());
    }
    return parts;
}

std::vector<SubtitleItem> VttParser::parseStream(Stream& stream, Encoding encoding) const {
    if (!stream.canRead() || !stream.canSeek()) {
        throw InvalidArgumentError(fmt::format("Stream must be seekable and readable in a subtitles parser. "
                                               "Operation interrupted; isSeekable: {0} - isReadable: {1}",
                                               toText(stream.canSeek()), toText(stream.canRead())));
    }
    stream.seek(0);
    LineReader reader(stream, encoding);
    return readCues(reader, nullptr);
}

std::vector<SubtitleItem> VttParser::parseStream(Stream& stream, Encoding encoding,
                                                 std::vector<std::string>& cueSettings) const {
    if (!stream.canRead() || !stream.canSeek()) {
        throw InvalidArgumentError(fmt::format("Stream must be seekable and readable in a subtitles parser. "
                                               "Operation interrupted; isSeekable: {0} - isReadable: {1}",
                                               toText(stream.canSeek()), toText(stream.canRead())));
    }
    stream.seek(0);
    LineReader reader(stream, encoding);
    // Cleared only after the stream checks, so a rejected stream leaves the caller's list as it
    // was.
    cueSettings.clear();
    return readCues(reader, &cueSettings);
}

std::string_view VttParser::settingsOfTimecodeLine(std::string_view line) {
    const auto sides = patterns::splitAtSingleArrow(line, kDelimiters);
    if (!sides) {
        return {};
    }
    std::optional<patterns::VttTimestampMatch> match = patterns::findVttLongTimestamp(sides->second);
    if (!match) {
        match = patterns::findVttShortTimestamp(sides->second);
    }
    if (!match) {
        return {};
    }
    // The match is a view into the right-hand side, so pointer subtraction gives the offset just
    // past the timestamp. For "00:01.000 --> 00:02.000 align:start" the rest is "align:start".
    const char* end = match->fraction.data() + match->fraction.size();
    return trimWhiteSpace(sides->second.substr(static_cast<std::size_t>(end - sides->second.data())));
}

std::vector<SubtitleItem> VttParser::readCues(LineReader& reader, std::vector<std::string>* cueSettings) const {
    const VttSubTitleParts parts = vttSubTitleParts(reader);
    if (parts.blockEnds.empty()) {
        throw FormatError("Parsing as VTT returned no VTT part.");
    }

    std::vector<SubtitleItem> items;
    std::size_t line = 0;
    for (const std::size_t blockEnd : parts.blockEnds) {
        SubtitleItem item;
        std::string_view settings;
        for (; line < blockEnd; ++line) {
            // Non-blank by construction, so trimming never leaves an empty line to drop.
            const std::string_view text = trimWhiteSpace(parts.lines[line]);
            // Two zero times mean that no timing has been stored yet, so the header and cue
            // identifiers are tried as timing lines and dropped. Once a time is set, even a line
            // with an arrow counts as text.
            if (item.startTime == 0 && item.endTime == 0) {
                std::int32_t start = 0, end = 0;
                if (tryParseTimecodeLine(text, start, end)) {
                    item.startTime = start;
                    item.endTime = end;
                    if (cueSettings) {
                        settings = settingsOfTimecodeLine(text);
                    }
                }
            } else {
                item.lines.emplace_back(text);
            }
        }
        // Item and settings are added together, so entry i of one list belongs to entry i of the
        // other.
        if ((item.startTime != 0 || item.endTime != 0) && !item.lines.empty()) {
            items.push_back(std::move(item));
            if (cueSettings) {
                cueSettings->emplace_back(settings);
            }
        }
    }
    return items;
}

// True means only that the line splits at one arrow; a side without a readable timestamp still
// comes back as `kNoTime`.
bool VttParser::tryParseTimecodeLine(std::string_view line, std::int32_t& startTc,
                                     std::int32_t& endTc) const {
    const auto sides = patterns::splitAtSingleArrow(line, kDelimiters);
    if (!sides) {
        startTc = kNoTime;
        endTc = kNoTime;
        return false;
    }
    startTc = parseVttTimecode(sides->first);
    endTc = parseVttTimecode(sides->second);
    return true;
}

std::int32_t VttParser::parseVttTimecode(std::string_view s) {
    // The long form goes first because its tail looks like a short timestamp: "01:02:03.004" would
    // otherwise lose its hour. In full it gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    auto match = patterns::findVttLongTimestamp(s);
    if (!match) {
        match = patterns::findVttShortTimestamp(s);
    }
    if (!match) {
        return kNoTime;
    }
    // Each field fits 32 bits, so the sum fits 64 and is checked instead of wrapping.
    const std::int64_t milliseconds =
        ((readField(match->hours) * 60 + readField(match->minutes)) * 60 + readField(match->seconds)) * 1000 +
        readField(match->fraction);
    // The largest time that fits is 596:31:23.647.
    if (milliseconds > INT32_MAX) {
        return kNoTime;
    }
    return static_cast<std::int32_t>(milliseconds);
}

} // namespace subtitles
