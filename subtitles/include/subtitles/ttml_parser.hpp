#pragma once

#include "subtitles/cue_parser.hpp"
#include "subtitles/xml_error.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace subtitles {

/// Timed Text Markup Language: an XML document whose paragraph elements ("p") in the TTML
/// namespace each become one cue, with their inner markup (cleaned of the TTML prefix and
/// declarations) as the cue's single line. A paragraph's interval comes from "begin", "end" and
/// "dur" on it and on its body and div ancestors, each a parallel container: begin and end count
/// from the parent's begin, dur from the element's own, and the parent's end bounds the child's.
/// Times are TTML's clock and offset expressions, read with the root's ttp:frameRate,
/// ttp:subFrameRate, ttp:frameRateMultiplier and ttp:tickRate; other text is read by the older rule
/// of `parseTimecode` after dropping every "t". Styles and regions are not interpreted. Strict
/// about the XML (malformed text throws `XmlError`), lenient about the rest: a paragraph untimed
/// along its ancestors, or without an end, is skipped with a line on standard output, and a
/// paragraph's own times that do not read become -1.
class TtmlParser final : public CueParser {
public:
    /// The timing parameters of a document, with TTML's defaults.
    struct TimingParameters {
        double frameRate = 30;
        double subFrameRate = 1;
        double frameRateMultiplier = 1;
        /// Ticks per second: the frame rate times the sub-frame rate when a frame rate is given, else 1.
        double tickRate = 1;
    };

    /// Reads every TTML paragraph of the document; `encoding` is unused (the document names its own).
    std::vector<SubtitleItem> parseStream(Stream& xmlStream, Encoding encoding) const override;

    /// Time-span text, else a count of 100 ns ticks with optional trailing "t", as milliseconds;
    /// -1 for other text and for times beyond 32-bit milliseconds.
    static std::int64_t parseTimecode(std::string_view s);

    /// A TTML time expression as milliseconds (-1 beyond 32 bits): hh:mm:ss, with a fraction or
    /// ":frames[.sub-frames]", or a number with a metric of h, m, s, ms, f or t; none for other text.
    static std::optional<std::int64_t> parseTimeExpression(std::string_view text,
                                                           const TimingParameters& parameters);
};

} // namespace subtitles
