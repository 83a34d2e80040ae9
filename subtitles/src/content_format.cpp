/*
 * Guesses a subtitle format from the opening bytes of a text by looking for marks that a format
 * leaves near its start. The bytes are decoded first, then the XML root element is tried, then the
 * lines. The WebVTT and MicroDVD marks count only on the first non-blank line, while a SubStation
 * section heading may stand on any line of the examined part. The result points to a shared format
 * constant, or is null when no mark is found.
 */
#include "subtitles/content_format.hpp"

#include "patterns.hpp"
#include "subtitles/encoding.hpp"
#include "subtitles/line_reader.hpp"
#include "subtitles/text.hpp"

#include <algorithm>
#include <cctype>

namespace subtitles {

namespace {

// The size test comes first, since std::equal reads as many characters from `b` as `a` has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// The local name of the first element of an XML text, after the declaration, comments,
// processing instructions and a document type; empty when the text does not open like XML.
std::string_view xmlRootName(std::string_view text) {
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        if (at >= text.size() || text[at] != '<') {
            return {};
        }
        const std::string_view rest = text.substr(at);
        std::size_t skipTo = std::string_view::npos;
        if (rest.starts_with("<?")) {
            skipTo = rest.find("?>");
            skipTo = skipTo == std::string_view::npos ? skipTo : skipTo + 2;
        } else if (rest.starts_with("<!--")) {
            // A comment is tested before the plain "<!" case, which would match too and stop at
            // the first ">": in "<!-- a > b --><tt>" that one is still inside the comment.
            skipTo = rest.find("-->");
            skipTo = skipTo == std::string_view::npos ? skipTo : skipTo + 3;
        } else if (rest.starts_with("<!")) {
            skipTo = rest.find('>');
            skipTo = skipTo == std::string_view::npos ? skipTo : skipTo + 1;
        } else {
            std::size_t end = 1;
            while (end < rest.size() && isNameCharacter(rest[end])) {
                ++end;
            }
            // For "<tt:tt xml:lang" the name is "tt:tt", which the colon cut turns into "tt".
            const std::string_view name = rest.substr(1, end - 1);
            const std::size_t colon = name.rfind(':');
            return colon == std::string_view::npos ? name : name.substr(colon + 1);
        }
        if (skipTo == std::string_view::npos) {
            return {};
        }
        at += skipTo;
    }
}

} // namespace

const SubtitlesFormat* formatFromContent(std::string_view bytes) {
    const DecodedText decoded = decodeText(bytes.substr(0, kContentSniffBytes), Encoding::Utf8);
    const std::string_view text = decoded.text;

    const std::string_view root = xmlRootName(text);
    if (root == "tt") {
        return &SubtitlesFormat::kTtml;
    }
    if (root == "timedtext" || root == "transcript") {
        return &SubtitlesFormat::kYoutubeXml;
    }

    LineSplitter lines(text);
    bool first = true;
    while (const std::optional<std::string_view> line = lines.next()) {
        const std::string_view trimmed = trimWhiteSpace(*line);
        if (trimmed.empty()) {
            continue;
        }
        if (first) {
            first = false;
            if (trimmed.starts_with("WEBVTT")) {
                return &SubtitlesFormat::kWebVtt;
            }
            const auto microDvd = patterns::matchMicroDvdLine(trimmed);
            // For "{10}{20}Hi" the start frame has two digits, so index 3 must be "}" and index 4
            // "{"; a match with other characters there does not count.
            if (microDvd && trimmed.front() == '{' && trimmed[microDvd->startFrame.size() + 1] == '}' &&
                trimmed[microDvd->startFrame.size() + 2] == '{') {
                return &SubtitlesFormat::kMicroDvd;
            }
        }
        if (equalsIgnoringCase(trimmed, "[Script Info]") || equalsIgnoringCase(trimmed, "[Events]")) {
            return &SubtitlesFormat::kSubStationAlpha;
        }
    }
    return nullptr;
}

} // namespace subtitles
