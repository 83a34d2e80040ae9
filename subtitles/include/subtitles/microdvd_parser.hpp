#pragma once

#include "subtitles/cue_parser.hpp"

#include <string_view>
#include <vector>

namespace subtitles {

/// MicroDVD: one cue per line, "{start}{end}text", the times as video frame numbers and "|"
/// between display lines. The frame rate comes from the first cue when its text is a plain number
/// (the frame-rate line), else `defaultFrameRate` is used and a line saying so goes to standard
/// output. Lenient before the first cue line (header lines are skipped, whatever they hold) and
/// strict after it: any non-empty line that is not a cue line fails the whole parse. A frame rate
/// that is not a positive finite number falls back to `defaultFrameRate`; a time beyond 32-bit
/// milliseconds is -1.
class MicroDvdParser final : public CueParser {
public:
    /// The cue line: brace or bracket, frame, brace or bracket, twice, then the text.
    static constexpr std::string_view kLineRegex = R"(^[{\[](-?\d+)[}\]][{\[](-?\d+)[}\]](.*))";

    /// Frames per second used when the file gives none (or gives one that cannot be used).
    const float defaultFrameRate;

    MicroDvdParser() : MicroDvdParser(25.0f) {}
    explicit MicroDvdParser(float defaultFrameRate) : defaultFrameRate(defaultFrameRate) {}

    /// Cues in file order, never empty; throws `InvalidArgumentError` or `InvalidDataError`, or
    /// `std::out_of_range` for a frame number beyond 32 bits.
    std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding) const override;

    /// True when `line` starts with two frame numbers in braces or brackets.
    bool isMicroDvdLine(std::string_view line) const;

    /// The cue of one cue line at `frameRate` frames per second, times truncated to milliseconds
    /// (-1 beyond 32 bits); throws `InvalidDataError` for any other line.
    SubtitleItem parseLine(std::string_view line, float frameRate) const;

    /// Reads `text` as digits with at most one "." and nothing else; on failure `frameRate` is
    /// `defaultFrameRate` for empty text and 0 otherwise.
    bool tryExtractFrameRate(std::string_view text, float& frameRate) const;

private:
    const std::vector<char> m_lineSeparators{'|'};
};

} // namespace subtitles
