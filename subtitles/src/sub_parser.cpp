#include "subtitles/sub_parser.hpp"

#include "subtitles/content_format.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/microdvd_parser.hpp"
#include "subtitles/srt_parser.hpp"
#include "subtitles/ssa_parser.hpp"
#include "subtitles/stream_helpers.hpp"
#include "subtitles/subviewer_parser.hpp"
#include "subtitles/ttml_parser.hpp"
#include "subtitles/vtt_parser.hpp"
#include "subtitles/yt_xml_format_parser.hpp"

#include "subtitles/time_span.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace subtitles {

namespace {

constexpr std::size_t kExcerptCharacters = 500;

// The ordinal comparison of two names, unit by unit: the first difference, else the length difference.
int ordinalCompare(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        }
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

// The first `count` characters of valid UTF-8 text, or all of it when it is shorter.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return text.substr(0, at);
}

// Text of another format read by a lenient parser comes out as cues without times.
bool hasTimedCue(const std::vector<SubtitleItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const SubtitleItem& item) {
        return item.startTime != kNoTime && item.endTime != kNoTime;
    });
}

bool isXmlFormat(const SubtitlesFormat* format) {
    return format == &SubtitlesFormat::kTtml || format == &SubtitlesFormat::kYoutubeXml;
}

} // namespace

SubParser::SubParser() {
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kSubRip, std::make_unique<SrtParser>());
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kMicroDvd, std::make_unique<MicroDvdParser>());
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kSubViewer, std::make_unique<SubViewerParser>());
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kSubStationAlpha, std::make_unique<SsaParser>());
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kTtml, std::make_unique<TtmlParser>());
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kWebVtt, std::make_unique<VttParser>());
    m_subFormatToParser.emplace_back(&SubtitlesFormat::kYoutubeXml,
                                    std::make_unique<YtXmlFormatParser>());
}

const SubtitlesFormat* SubParser::mostLikelyFormat(std::string_view fileName) const {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string_view segment = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = segment.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == segment.size()) {
        return nullptr;
    }
    const std::string_view extension = segment.substr(dot);
    for (const SubtitlesFormat* format : SubtitlesFormat::kSupportedFormats) {
        if (format->extensionMatches(extension)) {
            return format;
        }
    }
    return nullptr;
}

SubParser::FormatTable SubParser::table() const {
    FormatTable table;
    table.reserve(m_subFormatToParser.size());
    for (const auto& [format, parser] : m_subFormatToParser) {
        table.emplace_back(format, parser.get());
    }
    return table;
}

SubParser::FormatTable SubParser::tableFavouring(const SubtitlesFormat& preferred) const {
    FormatTable ordered = table();
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        return std::abs(ordinalCompare(a.first->name, preferred.name)) <
               std::abs(ordinalCompare(b.first->name, preferred.name));
    });
    return ordered;
}

std::vector<SubtitleItem> SubParser::parseStream(Stream& stream) const {
    return parseStream(stream, Encoding::Utf8, static_cast<const SubtitlesFormat*>(nullptr));
}

std::vector<SubtitleItem> SubParser::parseStream(Stream& stream, Encoding encoding,
                                                 const SubtitlesFormat* subFormat) const {
    if (subFormat == nullptr) {
        return parseStream(stream, encoding, static_cast<const FormatTable*>(nullptr));
    }
    const FormatTable ordered = tableFavouring(*subFormat);
    return parseStream(stream, encoding, &ordered);
}

std::vector<SubtitleItem> SubParser::parseStream(Stream& stream, Encoding encoding,
                                                 const FormatTable* subFormatDictionary) const {
    if (!stream.canRead()) {
        throw InvalidArgumentError("Cannot parse a non-readable stream");
    }
    // Every parser rewinds, so a stream that cannot seek is read once into memory.
    std::optional<MemoryStream> copy;
    if (!stream.canSeek()) {
        copy = StreamHelpers::copyStream(stream);
        copy->seek(0);
    }
    Stream& working = copy ? static_cast<Stream&>(*copy) : stream;

    const FormatTable ownTable = subFormatDictionary ? FormatTable{} : table();
    const FormatTable& attempts = subFormatDictionary ? *subFormatDictionary : ownTable;
    return parseAttempts(working, encoding, attempts, nullptr).cues;
}

ParseResult SubParser::parseAttempts(Stream& stream, Encoding encoding, const FormatTable& attempts,
                                     Stream* xmlStream) const {
    for (const auto& [format, parser] : attempts) {
        try {
            Stream& input = xmlStream && isXmlFormat(format) ? *xmlStream : stream;
            std::vector<SubtitleItem> items = parser->parseStream(input, encoding);
            // A parser that finds no cue, or no cue with times, has not recognised the file: its
            // result would hide the file from the parsers still to come, and report a failure as success.
            if (hasTimedCue(items)) {
                return {std::move(items), format, {}};
            }
        } catch (...) {
            // Any failure of one parser only means: try the next.
        }
    }
    throw InvalidArgumentError(
        fmt::format("All the subtitles parsers failed to parse the following stream:{0}",
                    logFirstCharactersOfStream(xmlStream ? *xmlStream : stream, kExcerptCharacters, encoding)));
}

const SubtitlesFormat* SubParser::preferredFormat(std::string_view contentStart,
                                                  std::string_view fileName) const {
    if (const SubtitlesFormat* shown = formatFromContent(contentStart)) {
        return shown;
    }
    return mostLikelyFormat(fileName);
}

ParseResult SubParser::parse(Stream& stream, const ParseOptions& options) const {
    if (!stream.canRead()) {
        throw InvalidArgumentError("Cannot parse a non-readable stream");
    }
    if (stream.canSeek()) {
        stream.seek(0);
    }
    // Read once: the bytes are needed whole to tell their encoding, and every parser then reads
    // them from memory.
    MemoryStream original(readToEnd(stream));
    // Marked text and UTF-8 go to the parsers as they are (their readers decode those without a
    // copy); anything else is converted once here.
    std::optional<MemoryStream> converted;
    const std::string_view bytes = original.bytes();
    if (detectByteOrderMark(bytes, Encoding::Utf8).second == 0 && !isValidUtf8(bytes)) {
        DecodedText decoded = decodeDetectingEncoding(bytes, options.legacyDecoder);
        converted.emplace(std::move(decoded.storage));
    }

    const SubtitlesFormat* preferred = preferredFormat(original.bytes(), options.fileName);
    FormatTable attempts = preferred ? tableFavouring(*preferred) : table();
    std::optional<MicroDvdParser> microDvd;
    if (options.frameRate && *options.frameRate > 0.0f && std::isfinite(*options.frameRate)) {
        microDvd.emplace(*options.frameRate);
        for (auto& entry : attempts) {
            if (entry.first == &SubtitlesFormat::kMicroDvd) {
                entry.second = &*microDvd;
            }
        }
    }
    // The XML parsers take the encoding the document declares, so they get the bytes as they were.
    Stream& text = converted ? static_cast<Stream&>(*converted) : original;
    ParseResult result = parseAttempts(text, Encoding::Utf8, attempts, converted ? &original : nullptr);
    if (result.format == &SubtitlesFormat::kWebVtt) {
        // Read again for the settings the cue list has no place for; the same text gives the same cues.
        result.cues = VttParser().parseStream(text, Encoding::Utf8, result.cueSettings);
    }
    return result;
}

std::string SubParser::logFirstCharactersOfStream(Stream& stream, std::size_t nbOfCharactersToPrint,
                                                  Encoding encoding) {
    if (!stream.canRead()) {
        return fmt::format("Tried to log the first {0} characters of a closed stream", nbOfCharactersToPrint);
    }
    if (stream.canSeek()) {
        stream.seek(0);
    }
    // A character takes at most four bytes in every encoding read here, plus a byte-order mark.
    std::string bytes(4 * nbOfCharactersToPrint + 4, '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        const std::size_t n = stream.read(std::span<char>(bytes.data() + used, bytes.size() - used));
        if (n == 0) {
            break;
        }
        used += n;
    }
    bytes.resize(used);
    const DecodedText decoded = decodeText(bytes, encoding);
    return fmt::format("Parsing of subtitle stream failed. Beginning of sub stream:\n{0}",
                       firstCharacters(decoded.text, nbOfCharactersToPrint));
}

} // namespace subtitles
