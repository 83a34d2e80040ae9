#pragma once

#include "subtitles/cue_parser.hpp"
#include "subtitles/xml_error.hpp"

#include <cstdint>
#include <string_view>

namespace subtitles {

/// Timed Text Markup Language: an XML document whose paragraph elements ("p") in the TTML
/// namespace each become one cue, timed by their own "begin" and "end" attributes, with their
/// inner markup (cleaned of the TTML prefix and declarations) as the cue's single line. Styles,
/// regions, frame rates, inherited timing and "dur" are not interpreted. Strict about the XML
/// (malformed text throws `XmlError`), lenient about the rest: a paragraph without "begin" or
/// "end" is skipped with a line on standard output, and unreadable times become -1.
class TtmlParser final : public CueParser {
public:
    /// Reads every TTML paragraph of the document; `encoding` is unused (the document names its own).
    std::vector<SubtitleItem> parseStream(Stream& xmlStream, Encoding encoding) const override;

    /// Time-span text, else a count of 100 ns ticks with optional trailing "t", as milliseconds;
    /// -1 for other text and for times beyond 32-bit milliseconds.
    static std::int64_t parseTimecode(std::string_view s);
};

} // namespace subtitles
