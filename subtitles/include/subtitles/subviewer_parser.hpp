#pragma once

#include "subtitles/cue_parser.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

namespace subtitles {

/// SubViewer: a first line "[INFORMATION]", header tag lines, then cues, each a timestamp line
/// "hh:mm:ss.ff,hh:mm:ss.ff" followed by text lines. Lenient by rule: header tags, colour and style
/// lines and line-break codes are not interpreted; every non-empty line between two timestamp lines
/// is a text line of the earlier cue, untrimmed. The first timestamp line must stand by line 20.
/// A cue under 1 ms or without text is dropped.
class SubViewerParser final : public CueParser {
public:
    static constexpr std::string_view kFirstLine = "[INFORMATION]";
    /// The last line number (the first line is 1) at which the first timestamp line may stand.
    static constexpr std::int16_t kMaxLineNumberForItems = 20;
    static constexpr char kTimecodeSeparator = ',';

    /// Cues in file order; throws `InvalidArgumentError`, or `StreamError` for a stream that cannot seek.
    std::vector<SubtitleItem> parseStream(Stream& subStream, Encoding encoding) const override;

    /// True when `line` is not empty and holds a timestamp pair anywhere.
    bool isTimestampLine(std::string_view line) const;

    /// Start and end in milliseconds (-1 for a piece that does not read); throws `InvalidArgumentError`
    /// when the line does not split into exactly two pieces at its commas.
    std::pair<std::int32_t, std::int32_t> parseTimecodeLine(std::string_view line) const;

    /// `s` read as time-span text, in milliseconds, or -1.
    static std::int32_t parseTimecode(std::string_view s);
};

} // namespace subtitles
