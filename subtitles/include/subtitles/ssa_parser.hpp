#pragma once

#include "subtitles/cue_parser.hpp"

#include <cstdint>
#include <string_view>

namespace subtitles {

/// SubStation Alpha (and anything laid out like it): everything up to the "[Events]" line is
/// skipped, the line after it names the comma-separated positions of the start, end and text
/// fields, and the section runs to the next line starting with "[". In it, the lines labelled
/// "Dialogue" (the text before the first colon, trimmed) are events; other lines (comments,
/// "Comment:" events) are skipped. Lenient by rule: styles and override codes are not interpreted,
/// the text field is kept whole with its commas; an event with a time that does not read, a
/// negative start, an end under 1 ms, or no text, is skipped. A dialogue line with too few fields
/// for the start or the end fails the whole parse.
class SsaParser final : public CueParser {
public:
    static constexpr std::string_view kEventLine = "[Events]";
    static constexpr std::string_view kDialogueLabel = "Dialogue";
    static constexpr char kSeparator = ',';
    static constexpr std::string_view kStartColumn = "Start";
    static constexpr std::string_view kEndColumn = "End";
    static constexpr std::string_view kTextColumn = "Text";

    /// Cues of every usable event line, each with one line holding its text field; throws
    /// `InvalidArgumentError`, or `std::out_of_range` for an event line short of fields.
    std::vector<SubtitleItem> parseStream(Stream& ssaStream, Encoding encoding) const override;

    /// `s` read as time-span text, in milliseconds, or -1.
    static std::int32_t parseSsaTimecode(std::string_view s);
};

} // namespace subtitles
