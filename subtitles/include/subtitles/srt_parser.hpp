#pragma once

#include "subtitles/cue_parser.hpp"
#include "subtitles/line_reader.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace subtitles {

/// SubRip: blocks separated by blank lines, each with an optional number line, a "start --> end"
/// timecode line and text lines. Lenient by rule: three arrow forms, comma or dot before the
/// fraction, text around the times, any numbering.
class SrtParser final : public CueParser {
public:
    /// The text blocks of a reader's lines, produced one at a time on demand: a block is a run of
    /// non-blank lines, untrimmed, in the reader's text. Blank lines only separate.
    class SubTitleParts {
    public:
        /// One block: the reader's text from its first line's start to its last line's end (split it
        /// with a LineSplitter for the lines), and how many lines it has. Held as a span rather than
        /// a list of lines, so that a file without blank lines costs nothing beyond its text.
        struct Block {
            std::string_view text;
            std::size_t lineCount = 0;
        };

        explicit SubTitleParts(LineReader& reader) : m_reader(reader) {}
        /// The next block, or none when no block is left.
        std::optional<Block> next();

    private:
        LineReader& m_reader;
    };

    std::vector<SubtitleItem> parseStream(Stream& srtStream, Encoding encoding) const override;

    /// The blocks of the reader's remaining lines, on demand.
    static SubTitleParts srtSubTitleParts(LineReader& reader) { return SubTitleParts(reader); }

    /// Reads a timecode line into two times in milliseconds: true when the line holds exactly one
    /// arrow (the times may still be -1); false, with both times -1, otherwise.
    bool tryParseTimecodeLine(std::string_view line, std::int32_t& startTc, std::int32_t& endTc) const;

    /// The first H:M:S[,fraction] in `s` as milliseconds, or -1.
    static std::int32_t parseSrtTimecode(std::string_view s);

private:
    /// Arrow forms, tried in this order where two could match at one place.
    static constexpr std::array<std::string_view, 3> kDelimiters{"-->", "- >", "->"};
};

} // namespace subtitles
