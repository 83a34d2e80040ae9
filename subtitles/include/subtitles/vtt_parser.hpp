#pragma once

#include "subtitles/cue_parser.hpp"
#include "subtitles/line_reader.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace subtitles {

/// WebVTT: blocks separated by blank lines; a block whose timing line ("start --> end") is followed
/// by text makes one cue. Lenient by rule: the WEBVTT signature is not required, cue settings,
/// identifiers, comments and styles are not interpreted (a block without a timing line yields
/// nothing), three arrow forms are accepted and timestamps are searched anywhere in their piece.
/// A text with blocks but no cue gives an empty list, not a failure. A time beyond 32-bit
/// milliseconds is -1.
class VttParser final : public CueParser {
public:
    /// The blocks of a text: runs of non-blank lines, held as views into the reader's text.
    struct VttSubTitleParts {
        std::vector<std::string_view> lines; ///< every non-blank line, untrimmed, in file order
        std::vector<std::size_t> blockEnds;  ///< one past each block's last line in `lines`
    };

    /// Cues in file order, possibly none; throws `InvalidArgumentError`, `FormatError` for a text
    /// without a non-blank line, or `std::out_of_range` for a timestamp field beyond 32 bits.
    std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding) const override;

    /// As `parseStream`, also giving each cue's settings (the text after the end time on its timing
    /// line, such as "line:0 align:start"; empty when there are none), one per cue.
    std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding,
                                          std::vector<std::string>& cueSettings) const;

    /// The cue settings of a timing line: what follows its end time, trimmed.
    static std::string_view settingsOfTimecodeLine(std::string_view line);

    /// Collects every block of the reader's remaining lines; blank lines only separate.
    static VttSubTitleParts vttSubTitleParts(LineReader& reader);

    /// True, with both times in milliseconds (either may be -1), when the line holds exactly one
    /// arrow; false, with both -1, otherwise.
    bool tryParseTimecodeLine(std::string_view line, std::int32_t& startTc, std::int32_t& endTc) const;

    /// The first [h:]m:s.fraction timestamp in `s` as milliseconds (the fraction counts whole
    /// milliseconds), or -1; throws `std::out_of_range` for a field beyond 32 bits.
    static std::int32_t parseVttTimecode(std::string_view s);

private:
    std::vector<SubtitleItem> readCues(LineReader& reader, std::vector<std::string>* cueSettings) const;

    /// Arrow forms, tried in this order where two could match at one place.
    static constexpr std::array<std::string_view, 3> kDelimiters{"-->", "- >", "->"};
};

} // namespace subtitles
