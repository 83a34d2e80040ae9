#include "subtitles/yt_xml_format_parser.hpp"

#include "subtitles/errors.hpp"
#include "subtitles/time_span.hpp"
#include "xml_namespaces.hpp"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <new>

namespace subtitles {

namespace {

class CaptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isNumberWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A real number in the invariant format: white space around, a leading sign, digits with commas
// as thousands separators (after the first digit, before the point), a fraction and an exponent.
// The shape is checked here; fast_float converts the digits with commas and sign removed.
std::optional<float> parseInvariantFloat(std::string_view text) {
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
    std::string number;
    number.reserve(end - at);
    std::size_t digits = 0;
    for (; at < end && (isDigit(text[at]) || (text[at] == ',' && digits > 0)); ++at) {
        if (text[at] != ',') {
            number += text[at];
            ++digits;
        }
    }
    if (at < end && text[at] == '.') {
        number += '.';
        for (++at; at < end && isDigit(text[at]); ++at) {
            number += text[at];
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at < end && (text[at] == 'e' || text[at] == 'E')) {
        number += 'e';
        ++at;
        if (at < end && (text[at] == '-' || text[at] == '+')) {
            number += text[at++];
        }
        const std::size_t exponentStart = at;
        for (; at < end && isDigit(text[at]); ++at) {
            number += text[at];
        }
        if (at == exponentStart) {
            return std::nullopt;
        }
    }
    if (at != end) {
        return std::nullopt;
    }
    float value = 0;
    const auto result = fast_float::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

float readSeconds(pugi::xml_node element, const char* attributeName) {
    const pugi::xml_attribute attribute = element.attribute(attributeName);
    if (!attribute) {
        throw CaptionError(fmt::format("the attribute \"{0}\" is missing", attributeName));
    }
    const std::optional<float> seconds = parseInvariantFloat(attribute.value());
    if (!seconds) {
        throw CaptionError(fmt::format("the attribute \"{0}\" is not a number", attributeName));
    }
    return *seconds;
}

// Truncates toward zero; a value outside 32 bits (or not finite) is no time rather than a wrapped one.
std::int32_t toCueTime(float milliseconds) {
    if (!(milliseconds >= -2147483648.0f && milliseconds < 2147483648.0f)) {
        return kNoTime;
    }
    return static_cast<std::int32_t>(milliseconds);
}

SubtitleItem readCaption(pugi::xml_node element, xml::TextBudget& budget) {
    const float start = readSeconds(element, "start");
    const float duration = readSeconds(element, "dur");
    // Single precision throughout, the sum included: the times must round as the format's own
    // readers round them.
    const float end = start + duration;
    SubtitleItem item;
    item.startTime = toCueTime(start * 1000.0f);
    item.endTime = toCueTime(end * 1000.0f);
    item.lines.push_back(xml::textContent(element, budget));
    return item;
}

} // namespace

std::vector<SubtitleItem> YtXmlFormatParser::parseStream(Stream& xmlStream, Encoding /*encoding*/) const {
    pugi::xml_document document;
    const std::size_t inputSize = xml::loadDocument(xmlStream, document, pugi::parse_default);

    // "//text": unprefixed elements named text that no default namespace reaches, the root included.
    std::vector<pugi::xml_node> captions;
    xml::forEachElement(document.document_element(), [&](const xml::ResolvedElement& element) {
        if (!element.prefixed && element.localName == "text" && element.namespaceUri.empty()) {
            captions.push_back(element.node);
        }
    });

    xml::TextBudget budget(inputSize);
    std::vector<SubtitleItem> items =
        xml::readEachElement(captions, [&](pugi::xml_node caption) { return readCaption(caption, budget); });
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid Youtube XML format");
    }
    return items;
}

} // namespace subtitles
