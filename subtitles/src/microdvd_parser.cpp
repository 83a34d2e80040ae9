#include "subtitles/microdvd_parser.hpp"

#include "patterns.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/line_reader.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#include <stdexcept>

namespace subtitles {

namespace {

std::int32_t readFrame(std::string_view digits) {
    std::int32_t frame = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        throw std::out_of_range(fmt::format("The frame number {0} does not fit a 32-bit integer", digits));
    }
    return frame;
}

std::int32_t frameToMilliseconds(std::int32_t frame, float frameRate) {
    const double milliseconds = static_cast<double>(frame) * 1000.0 / static_cast<double>(frameRate);
    // Written so that NaN fails too; casting a value out of range would be undefined.
    if (!(milliseconds > -2147483649.0 && milliseconds < 2147483648.0)) {
        return kNoTime;
    }
    return static_cast<std::int32_t>(milliseconds);
}

bool isUsableFrameRate(float frameRate) {
    return frameRate > 0.0f && std::isfinite(frameRate);
}

// The lines of `text` after `line` (a view into it) that may be cues: those opening with a frame's
// bracket. Any other line that is not empty ends the parse with an error.
std::size_t countFrameLines(std::string_view text, std::string_view line) {
    LineSplitter rest(text.substr(static_cast<std::size_t>(line.data() + line.size() - text.data())));
    std::size_t count = 0;
    for (std::optional<std::string_view> next; (next = rest.next());) {
        if (!next->empty() && (next->front() == '{' || next->front() == '[')) {
            ++count;
        }
    }
    return count;
}

} // namespace

std::vector<SubtitleItem> MicroDvdParser::parseStream(Stream& stream, Encoding encoding) const {
    if (!stream.canRead() || !stream.canSeek()) {
        throw InvalidArgumentError(fmt::format("Stream must be seekable and readable in a subtitles parser. "
                                               "Operation interrupted; isSeekable: {0} - isReadable: {1}",
                                               toText(stream.canSeek()), toText(stream.canRead())));
    }
    stream.seek(0);
    LineReader reader(stream, encoding);

    std::vector<SubtitleItem> items;
    std::optional<std::string_view> line;
    while ((line = reader.readLine()) && !isMicroDvdLine(*line)) {
    }
    if (line) {
        // Allocated once at its size: grown a cue at a time, the list would reach up to twice that,
        // and half as much again while each step copies it.
        items.reserve(countFrameLines(reader.text(), *line) + 1);
        SubtitleItem first = parseLine(*line, defaultFrameRate);
        float frameRate = defaultFrameRate;
        if (first.lines.empty()) {
            // Nothing to show and no rate to read: dropped.
        } else if (tryExtractFrameRate(first.lines.front(), frameRate)) {
            // The frame-rate line. A rate of 0 (or one that overflows) would turn every later time
            // into a division by zero, so it falls back to the default instead.
            if (!isUsableFrameRate(frameRate)) {
                frameRate = defaultFrameRate;
            }
        } else {
            frameRate = defaultFrameRate;
            fmt::print(
                "Couldn't extract frame rate of sub file with first line {0}. We use the default frame rate: "
                "{1}\n",
                *line, defaultFrameRate);
            std::fflush(stdout);
            items.push_back(std::move(first));
        }
        while ((line = reader.readLine())) {
            if (!line->empty()) {
                items.push_back(parseLine(*line, frameRate));
            }
        }
    }
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid MicroDVD format");
    }
    return items;
}

bool MicroDvdParser::isMicroDvdLine(std::string_view line) const {
    return patterns::matchMicroDvdLine(line).has_value();
}

SubtitleItem MicroDvdParser::parseLine(std::string_view line, float frameRate) const {
    const auto match = patterns::matchMicroDvdLine(line);
    if (!match) {
        throw InvalidDataError(fmt::format(
            "The subtitle file line {0} is not in the micro dvd format. We stop the process.", line));
    }
    SubtitleItem item;
    item.startTime = frameToMilliseconds(readFrame(match->startFrame), frameRate);
    item.endTime = frameToMilliseconds(readFrame(match->endFrame), frameRate);
    const std::string_view text = match->text;
    std::size_t pieceStart = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() ||
            std::find(m_lineSeparators.begin(), m_lineSeparators.end(), text[at]) != m_lineSeparators.end()) {
            if (at > pieceStart) {
                item.lines.emplace_back(text.substr(pieceStart, at - pieceStart));
            }
            pieceStart = at + 1;
        }
    }
    return item;
}

bool MicroDvdParser::tryExtractFrameRate(std::string_view text, float& frameRate) const {
    if (text.empty()) {
        frameRate = defaultFrameRate;
        return false;
    }
    // Digits and one decimal point only: no sign, blanks, group separators or exponent.
    std::size_t digits = 0, points = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            digits = 0;
            break;
        }
    }
    if (digits == 0 || points > 1) {
        frameRate = 0.0f;
        return false;
    }
    // A rate too large for a float reads as infinity, as a number: the caller refuses it as a rate.
    float value = 0.0f;
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        frameRate = 0.0f;
        return false;
    }
    frameRate = value;
    return true;
}

} // namespace subtitles
