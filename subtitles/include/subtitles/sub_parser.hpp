#pragma once

#include "subtitles/cue_parser.hpp"
#include "subtitles/subtitles_format.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace subtitles {

/// How a file is to be read, as the player knows it.
struct ParseOptions {
    /// The file's name, for its likely format when the content shows none; may be empty.
    std::string_view fileName;
    /// The film's frame rate: MicroDVD's rate for a file without a frame-rate line.
    std::optional<float> frameRate;
    /// Converts text that is neither UTF-8 nor marked, in place of the built-in detector.
    LegacyDecoder legacyDecoder;
};

/// Cues and the format whose parser read them.
struct ParseResult {
    std::vector<SubtitleItem> cues;
    const SubtitlesFormat* format = nullptr;
    /// For WebVTT, each cue's settings (`VttParser::parseStream`), one per cue; empty otherwise.
    std::vector<std::string> cueSettings;
};

/// The entry point of the package: owns one parser per known format and parses a stream by trying
/// them in a fixed order until one yields cues. The content, not the file name, decides the parser.
/// Keeps nothing from one parse to the next; use from one thread at a time.
class SubParser {
public:
    /// Formats and the parsers tried for them, in the order they are tried.
    using FormatTable = std::vector<std::pair<const SubtitlesFormat*, const CueParser*>>;

    /// Builds the table: SubRip, MicroDvd, SubViewer, SubStationAlpha, TTML, WebVTT, YoutubeXml.
    SubParser();
    SubParser(SubParser&&) noexcept = default;
    SubParser& operator=(SubParser&&) noexcept = default;

    /// The format whose extension pattern first matches the extension of the name's last path
    /// segment, or null when the name has no extension or none matches.
    const SubtitlesFormat* mostLikelyFormat(std::string_view fileName) const;

    /// The format to try first for a file: the one its content shows (`formatFromContent`), else the
    /// one its name suggests, else null.
    const SubtitlesFormat* preferredFormat(std::string_view contentStart, std::string_view fileName) const;

    /// Reads a subtitle file as the player shows it: the encoding found from the bytes
    /// (`decodeDetectingEncoding`; XML documents name their own), the format the content or name
    /// suggests tried first, MicroDVD at the film's frame rate. Fails as `parseStream` does.
    ParseResult parse(Stream& stream, const ParseOptions& options) const;

    /// Parses as UTF-8 with the table's own order.
    std::vector<SubtitleItem> parseStream(Stream& stream) const;
    /// Parses with `subFormat` (or, when null, the table's order) tried first, then the others by
    /// how close their names are to its name.
    std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding,
                                          const SubtitlesFormat* subFormat) const;
    /// Parses by trying the parsers of `subFormatDictionary` (or, when null, the dispatcher's own) in
    /// its order. A parser that fails, that finds no cue, or whose cues all lack a readable start or
    /// end (text of another format taken for its own), is a failed attempt; when every attempt
    /// fails, throws `InvalidArgumentError` quoting the beginning of the stream. A stream that cannot
    /// seek is first copied into memory. Never closes the stream.
    std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding,
                                          const FormatTable* subFormatDictionary) const;

    /// A text quoting up to `nbOfCharactersToPrint` characters from the start of the stream (only those
    /// actually there), decoded by byte-order mark or else `encoding`; for the final failure message.
    static std::string logFirstCharactersOfStream(Stream& stream, std::size_t nbOfCharactersToPrint,
                                                  Encoding encoding);

    /// The dispatcher's own table, in its fixed order.
    FormatTable table() const;
    /// The table reordered so that `preferred` comes first: entries sorted by the absolute ordinal
    /// difference of their names from its name, table order kept among equals.
    FormatTable tableFavouring(const SubtitlesFormat& preferred) const;

private:
    ParseResult parseAttempts(Stream& stream, Encoding encoding, const FormatTable& attempts,
                              Stream* xmlStream) const;

    std::vector<std::pair<const SubtitlesFormat*, std::unique_ptr<CueParser>>> m_subFormatToParser;
};

} // namespace subtitles
