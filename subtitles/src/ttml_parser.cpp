#include "subtitles/ttml_parser.hpp"

#include "subtitles/errors.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"
#include "xml_namespaces.hpp"

#include <fmt/format.h>

#include <limits>
#include <new>

namespace subtitles {

namespace {

// Comments and processing instructions are part of a paragraph's inner markup.
constexpr unsigned kLoadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

bool isNumberWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool fitsCueTime(std::int64_t milliseconds) {
    return milliseconds >= std::numeric_limits<std::int32_t>::min() &&
           milliseconds <= std::numeric_limits<std::int32_t>::max();
}

// A whole number with optional sign and white space around it, as the invariant integer rules read it.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::size_t at = 0, end = text.size();
    while (at < end && isNumberWhiteSpace(text[at])) {
        ++at;
    }
    while (end > at && isNumberWhiteSpace(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (at < end && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == end) {
        return std::nullopt;
    }
    // Accumulate toward the sign so that the most negative value still fits.
    std::int64_t value = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return std::nullopt;
        }
        const int digit = text[at] - '0';
        if (negative ? value < (std::numeric_limits<std::int64_t>::min() + digit) / 10
                     : value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + (negative ? -digit : digit);
    }
    return value;
}

// Time-span text reads a bare number of at most 10,675,199 as days. Such a text is accepted even
// when its milliseconds overflow 32 bits (reported as -1 then), so it must not be retried as ticks.
bool isDayCount(std::string_view text) {
    const std::string_view trimmed = trimWhiteSpace(text);
    std::string_view digits = trimmed.starts_with('-') ? trimmed.substr(1) : trimmed;
    if (digits.empty() || digits.size() > 20) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 10'675'199;
}

std::string removeAll(std::string_view text, char unwanted) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != unwanted) {
            out += c;
        }
    }
    return out;
}

// One left-to-right pass; replaced text is not scanned again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos) {
        return;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
        out.append(text, at, found - at);
        out.append(to);
    }
    out.append(text, at);
    text = std::move(out);
}

class ParagraphError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::int32_t readTime(pugi::xml_node paragraph, const char* attributeName) {
    const pugi::xml_attribute attribute = paragraph.attribute(attributeName);
    if (!attribute) {
        throw ParagraphError(fmt::format("the attribute \"{0}\" is missing", attributeName));
    }
    // parseTimecode keeps its results within 32 bits, so the narrowing cannot wrap.
    return static_cast<std::int32_t>(TtmlParser::parseTimecode(removeAll(attribute.value(), 't')));
}

SubtitleItem readParagraph(pugi::xml_node paragraph, std::string_view ttmlNamespace,
                           xml::TextBudget& budget) {
    SubtitleItem item;
    item.startTime = readTime(paragraph, "begin");
    item.endTime = readTime(paragraph, "end");
    std::string text = xml::innerXml(paragraph, budget);
    replaceAll(text, "<tt:", "<");
    replaceAll(text, "</tt:", "</");
    replaceAll(text, fmt::format(" xmlns:tt=\"{0}\"", ttmlNamespace), "");
    replaceAll(text, fmt::format(" xmlns=\"{0}\"", ttmlNamespace), "");
    item.lines.push_back(std::move(text));
    return item;
}

} // namespace

std::int64_t TtmlParser::parseTimecode(std::string_view s) {
    const std::int32_t timeSpan = parseTimeSpanMilliseconds(s);
    if (timeSpan != kNoTime || isDayCount(s)) {
        return timeSpan;
    }
    while (!s.empty() && s.back() == 't') {
        s.remove_suffix(1);
    }
    const std::optional<std::int64_t> ticks = parseInteger(s);
    if (!ticks) {
        return kNoTime;
    }
    const std::int64_t milliseconds = *ticks / 10'000;
    return fitsCueTime(milliseconds) ? milliseconds : kNoTime;
}

std::vector<SubtitleItem> TtmlParser::parseStream(Stream& xmlStream, Encoding /*encoding*/) const {
    pugi::xml_document document;
    const std::size_t inputSize = xml::loadDocument(xmlStream, document, kLoadOptions);
    const pugi::xml_node root = document.document_element();

    const std::string_view ttmlNamespace =
        xml::declaredNamespace(root, "tt").value_or(xml::declaredNamespace(root, "").value_or(""));
    std::vector<pugi::xml_node> paragraphs;
    xml::forEachElement(root, [&](const xml::ResolvedElement& element) {
        if (element.node != root && element.localName == "p" && element.namespaceUri == ttmlNamespace) {
            paragraphs.push_back(element.node);
        }
    });

    xml::TextBudget budget(inputSize);
    std::vector<SubtitleItem> items = xml::readEachElement(paragraphs, [&](pugi::xml_node paragraph) {
        return readParagraph(paragraph, ttmlNamespace, budget);
    });
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid TTML format, or represents empty subtitles");
    }
    return items;
}

} // namespace subtitles
