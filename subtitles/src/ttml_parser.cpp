#include "subtitles/ttml_parser.hpp"

#include "subtitles/errors.hpp"
#include "subtitles/text.hpp"
#include "subtitles/time_span.hpp"
#include "xml_namespaces.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of digits at `at` as a number, `at` moved past it; none when there is no digit.
std::optional<double> readDigits(std::string_view text, std::size_t& at, std::size_t* count = nullptr) {
    const std::size_t start = at;
    double value = 0;
    while (at < text.size() && isDigit(text[at])) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (count) {
        *count = at - start;
    }
    return at == start ? std::nullopt : std::optional<double>(value);
}

// Digits after a decimal point as the fraction they write.
double readFraction(std::string_view text, std::size_t& at) {
    double value = 0, scale = 1;
    while (at < text.size() && isDigit(text[at])) {
        value = value * 10 + (text[at] - '0');
        scale *= 10;
        ++at;
    }
    return value / scale;
}

std::optional<double> readDecimal(std::string_view text, std::size_t& at) {
    std::optional<double> value = readDigits(text, at);
    if (value && at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1])) {
        ++at;
        *value += readFraction(text, at);
    }
    return value;
}

// Seconds as cue milliseconds, truncated; the small bias keeps 0.76 s from reading as 759 ms.
std::int64_t toMilliseconds(double seconds) {
    const double milliseconds = std::floor(seconds * 1000.0 + 1e-6);
    if (!(milliseconds >= std::numeric_limits<std::int32_t>::min() &&
          milliseconds <= std::numeric_limits<std::int32_t>::max())) {
        return kNoTime;
    }
    return static_cast<std::int64_t>(milliseconds);
}

// Reads an attribute of the root as a positive number.
std::optional<double> positiveNumber(pugi::xml_attribute attribute) {
    if (!attribute) {
        return std::nullopt;
    }
    const std::string_view text = trimWhiteSpace(attribute.value());
    std::size_t at = 0;
    const std::optional<double> value = readDecimal(text, at);
    if (!value || at != text.size() || *value <= 0) {
        return std::nullopt;
    }
    return value;
}

pugi::xml_attribute parameterAttribute(pugi::xml_node root, std::string_view localName) {
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        const std::size_t colon = name.find(':');
        if (colon != std::string_view::npos && name.substr(colon + 1) == localName) {
            return attribute;
        }
    }
    return {};
}

TtmlParser::TimingParameters readTimingParameters(pugi::xml_node root) {
    TtmlParser::TimingParameters parameters;
    const std::optional<double> frameRate = positiveNumber(parameterAttribute(root, "frameRate"));
    if (frameRate) {
        parameters.frameRate = *frameRate;
    }
    if (const auto subFrameRate = positiveNumber(parameterAttribute(root, "subFrameRate"))) {
        parameters.subFrameRate = *subFrameRate;
    }
    // "numerator denominator"
    if (const pugi::xml_attribute multiplier = parameterAttribute(root, "frameRateMultiplier")) {
        const std::string_view text = trimWhiteSpace(multiplier.value());
        std::size_t at = 0;
        const std::optional<double> numerator = readDigits(text, at);
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        const std::optional<double> denominator = readDigits(text, at);
        if (numerator && denominator && *numerator > 0 && *denominator > 0 && at == text.size()) {
            parameters.frameRateMultiplier = *numerator / *denominator;
        }
    }
    if (const auto tickRate = positiveNumber(parameterAttribute(root, "tickRate"))) {
        parameters.tickRate = *tickRate;
    } else if (frameRate) {
        parameters.tickRate = parameters.frameRate * parameters.subFrameRate;
    }
    return parameters;
}

// Today's rule for text outside the time expressions: every letter t dropped, then time-span text
// or 100 ns ticks.
std::int64_t readLenientTime(std::string_view value) {
    return TtmlParser::parseTimecode(removeAll(value, 't'));
}

// An attribute as milliseconds: none when absent, -1 when unreadable.
std::optional<std::int64_t> timeAttribute(pugi::xml_node element, const char* name,
                                          const TtmlParser::TimingParameters& parameters) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        return std::nullopt;
    }
    if (const std::optional<std::int64_t> expression = TtmlParser::parseTimeExpression(attribute.value(), parameters)) {
        return expression;
    }
    return readLenientTime(attribute.value());
}

constexpr std::int64_t kUnresolved = std::numeric_limits<std::int64_t>::max();

// An active interval in milliseconds; `end` is kUnresolved while nothing bounds it.
struct Interval {
    std::int64_t begin = 0;
    std::int64_t end = kUnresolved;
};

// The interval of `element` inside its parent's, by the rules of a parallel time container:
// begin and end count from the parent's begin, dur from the element's own begin, and the parent's
// end bounds the element's. An unreadable time of a container is taken as absent.
Interval childInterval(const Interval& parent, pugi::xml_node element,
                       const TtmlParser::TimingParameters& parameters, bool& timed) {
    const auto readable = [](std::optional<std::int64_t> t) {
        return t && *t != kNoTime ? t : std::nullopt;
    };
    const std::optional<std::int64_t> begin = readable(timeAttribute(element, "begin", parameters));
    const std::optional<std::int64_t> end = readable(timeAttribute(element, "end", parameters));
    const std::optional<std::int64_t> dur = readable(timeAttribute(element, "dur", parameters));
    timed = timed || begin || end || dur;
    Interval interval;
    interval.begin = parent.begin + begin.value_or(0);
    if (end) {
        interval.end = parent.begin + *end;
    }
    if (dur) {
        interval.end = std::min(interval.end, interval.begin + *dur);
    }
    interval.end = std::min(interval.end, parent.end);
    return interval;
}

std::int32_t toCueTime(std::int64_t milliseconds) {
    return fitsCueTime(milliseconds) ? static_cast<std::int32_t>(milliseconds) : kNoTime;
}

bool isContainer(pugi::xml_node node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    return local == "div" || local == "body";
}

// What the body and div elements above a node give the node: their combined interval, and whether
// any of them is timed at all.
struct TimingContext {
    Interval interval;
    bool timed = false;
};

// The timing context of every element, each worked out once: paragraphs may nest as deep as the
// document goes, and walking each one's ancestors again would be quadratic.
class TimingContexts {
public:
    explicit TimingContexts(const TtmlParser::TimingParameters& parameters) : m_parameters(parameters) {}

    // The context the element's parent gives it.
    TimingContext ofParentOf(pugi::xml_node element) {
        std::vector<pugi::xml_node> chain;
        TimingContext context;
        for (pugi::xml_node node = element.parent(); node.type() == pugi::node_element; node = node.parent()) {
            if (const auto found = m_known.find(node.internal_object()); found != m_known.end()) {
                context = found->second;
                break;
            }
            chain.push_back(node);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (isContainer(*it)) {
                context.interval = childInterval(context.interval, *it, m_parameters, context.timed);
            }
            m_known.emplace(it->internal_object(), context);
        }
        return context;
    }

private:
    const TtmlParser::TimingParameters& m_parameters;
    std::unordered_map<const pugi::xml_node_struct*, TimingContext> m_known;
};

// The paragraph's times inside its body and div ancestors. A time of the paragraph's own that does
// not read stays -1, as it always has.
void timeParagraph(pugi::xml_node paragraph, const TtmlParser::TimingParameters& parameters,
                   TimingContexts& contexts, SubtitleItem& item) {
    const TimingContext parent = contexts.ofParentOf(paragraph);
    const std::optional<std::int64_t> ownBegin = timeAttribute(paragraph, "begin", parameters);
    const std::optional<std::int64_t> ownEnd = timeAttribute(paragraph, "end", parameters);
    const std::optional<std::int64_t> ownDur = timeAttribute(paragraph, "dur", parameters);
    if (!parent.timed && !ownBegin && !ownEnd && !ownDur) {
        throw ParagraphError("the attribute \"begin\" is missing");
    }
    bool unused = false;
    const Interval interval = childInterval(parent.interval, paragraph, parameters, unused);
    if (interval.end == kUnresolved && !(ownEnd && *ownEnd == kNoTime) && !(ownDur && *ownDur == kNoTime)) {
        throw ParagraphError("the attribute \"end\" is missing");
    }
    item.startTime = ownBegin && *ownBegin == kNoTime ? kNoTime : toCueTime(interval.begin);
    item.endTime = interval.end == kUnresolved ? kNoTime : toCueTime(interval.end);
}

SubtitleItem readParagraph(pugi::xml_node paragraph, std::string_view ttmlNamespace,
                           const TtmlParser::TimingParameters& parameters, TimingContexts& contexts,
                           xml::TextBudget& budget) {
    SubtitleItem item;
    timeParagraph(paragraph, parameters, contexts, item);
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

std::optional<std::int64_t> TtmlParser::parseTimeExpression(std::string_view text,
                                                            const TimingParameters& parameters) {
    text = trimWhiteSpace(text);
    std::size_t at = 0;
    std::size_t hourDigits = 0;
    const std::optional<double> first = readDigits(text, at, &hourDigits);
    if (!first) {
        return std::nullopt;
    }
    if (at < text.size() && text[at] == ':') {
        // hours ":" minutes ":" seconds ( fraction | ":" frames ( "." sub-frames )? )?
        const auto twoDigits = [&](std::optional<double>& field) {
            if (at >= text.size() || text[at] != ':') {
                return false;
            }
            ++at;
            std::size_t count = 0;
            field = readDigits(text, at, &count);
            return count == 2;
        };
        std::optional<double> minutes, seconds;
        if (!twoDigits(minutes) || !twoDigits(seconds) || *minutes > 59 || *seconds > 60) {
            return std::nullopt;
        }
        double total = *first * 3600 + *minutes * 60 + *seconds;
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (at == text.size() || !isDigit(text[at])) {
                return std::nullopt;
            }
            total += readFraction(text, at);
        } else if (at < text.size() && text[at] == ':') {
            ++at;
            const std::optional<double> frames = readDigits(text, at);
            if (!frames) {
                return std::nullopt;
            }
            const double rate = parameters.frameRate * parameters.frameRateMultiplier;
            double frameCount = *frames;
            if (at < text.size() && text[at] == '.') {
                ++at;
                const std::optional<double> subFrames = readDigits(text, at);
                if (!subFrames) {
                    return std::nullopt;
                }
                frameCount += *subFrames / parameters.subFrameRate;
            }
            total += frameCount / rate;
        }
        if (at != text.size()) {
            return std::nullopt;
        }
        return toMilliseconds(total);
    }
    // time-count fraction? metric
    at = 0;
    const std::optional<double> count = readDecimal(text, at);
    const std::string_view metric = text.substr(at);
    double seconds = 0;
    if (metric == "h") {
        seconds = *count * 3600;
    } else if (metric == "m") {
        seconds = *count * 60;
    } else if (metric == "s") {
        seconds = *count;
    } else if (metric == "ms") {
        seconds = *count / 1000;
    } else if (metric == "f") {
        seconds = *count / (parameters.frameRate * parameters.frameRateMultiplier);
    } else if (metric == "t") {
        seconds = *count / parameters.tickRate;
    } else {
        return std::nullopt;
    }
    return toMilliseconds(seconds);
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

    const TimingParameters parameters = readTimingParameters(root);
    TimingContexts contexts(parameters);
    xml::TextBudget budget(inputSize);
    std::vector<SubtitleItem> items = xml::readEachElement(paragraphs, [&](pugi::xml_node paragraph) {
        return readParagraph(paragraph, ttmlNamespace, parameters, contexts, budget);
    });
    if (items.empty()) {
        throw InvalidArgumentError("Stream is not in a valid TTML format, or represents empty subtitles");
    }
    return items;
}

} // namespace subtitles
