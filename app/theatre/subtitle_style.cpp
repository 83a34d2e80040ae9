/*
 * Turns the subtitle style into one line of key=value text and back, and keeps that line in the
 * engine's store. The two word tables serve both directions, so a word that is written can be read
 * again. Encoding clamps first, while decoding refuses a value outside the same ranges and then
 * gives the defaults. The component reads the store when it is attached and writes it when a new
 * style differs from the one it holds.
 */
#include "theatre/subtitle_style.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace app {

namespace {

constexpr std::array<std::pair<std::string_view, SubtitlePlace>, 2> kPlaces{
    {{"below", SubtitlePlace::BelowScreen}, {"inside", SubtitlePlace::InsideLowerEdge}}};
constexpr std::array<std::pair<std::string_view, SubtitleBackdrop>, 3> kBackdrops{
    {{"none", SubtitleBackdrop::None}, {"shade", SubtitleBackdrop::Shade}, {"solid", SubtitleBackdrop::Solid}}};

// A value with no entry gets the first word, so the result alone does not prove that the value is
// listed.
template <class T, std::size_t N>
std::string_view wordOf(const std::array<std::pair<std::string_view, T>, N>& words, T value) {
    for (const auto& [word, v] : words)
        if (v == value)
            return word;
    return words.front().first;
}

template <class T, std::size_t N>
std::optional<T> valueOf(const std::array<std::pair<std::string_view, T>, N>& words, std::string_view word) {
    for (const auto& [w, v] : words)
        if (w == word)
            return v;
    return std::nullopt;
}

std::optional<int> numberIn(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // Requiring `at` to reach the end refuses trailing characters: "5x" parses as 5 but stops at
    // the x. Empty text and numbers too large for int come back as an error.
    if (error != std::errc() || at != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// One "key=value" field into `style`; false when its value is damaged.
bool readField(std::string_view key, std::string_view value, SubtitleStyle& style) {
    if (key == "size") {
        const auto n = numberIn(value, 0, SubtitleStyle::kSizeSteps - 1);
        style.size = n.value_or(style.size);
        return n.has_value();
    }
    if (key == "delay") {
        const auto n = numberIn(value, -SubtitleStyle::kMaxDelayTenths, SubtitleStyle::kMaxDelayTenths);
        style.delayTenths = n.value_or(style.delayTenths);
        return n.has_value();
    }
    if (key == "depth") {
        const auto n = numberIn(value, 0, SubtitleStyle::kMaxDepth);
        style.depth = n.value_or(style.depth);
        return n.has_value();
    }
    if (key == "place") {
        const auto p = valueOf(kPlaces, value);
        style.place = p.value_or(style.place);
        return p.has_value();
    }
    if (key == "backdrop") {
        const auto b = valueOf(kBackdrops, value);
        style.backdrop = b.value_or(style.backdrop);
        return b.has_value();
    }
    return true;
}

} // namespace

SubtitleStyle SubtitleStyle::clamped() const {
    SubtitleStyle out = *this;
    out.size = std::clamp(size, 0, kSizeSteps - 1);
    out.delayTenths = std::clamp(delayTenths, -kMaxDelayTenths, kMaxDelayTenths);
    out.depth = std::clamp(depth, 0, kMaxDepth);
    // A place outside the table is found by a round trip: wordOf falls back to "below", valueOf
    // turns that into BelowScreen, and this differs from `place`.
    if (valueOf(kPlaces, wordOf(kPlaces, place)) != place)
        out.place = SubtitlePlace::BelowScreen;
    if (valueOf(kBackdrops, wordOf(kBackdrops, backdrop)) != backdrop)
        out.backdrop = SubtitleBackdrop::None;
    return out;
}

std::string encodeSubtitleStyle(const SubtitleStyle& style) {
    const SubtitleStyle s = style.clamped();
    return fmt::format("size={},place={},backdrop={},delay={},depth={}", s.size, wordOf(kPlaces, s.place),
                       wordOf(kBackdrops, s.backdrop), s.delayTenths, s.depth);
}

SubtitleStyle decodeSubtitleStyle(std::string_view text) {
    SubtitleStyle style;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Without a comma, substr takes all that is left and the next line empties `text`, which
        // ends the loop.
        const std::string_view field = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = field.find('=');
        // One bad field voids the whole text, with the fields already read: "size=2,delay=x" gives
        // size 1, not 2.
        if (equals == std::string_view::npos || equals == 0 ||
            !readField(field.substr(0, equals), field.substr(equals + 1), style))
            return {};
    }
    return style;
}

void SubtitleStyling::onAttached() {
    const engine::KeyValueStore& store = engine().store();
    if (store.hasKey(kStoreKey))
        m_style = decodeSubtitleStyle(store.getString(kStoreKey));
}

void SubtitleStyling::setStyle(const SubtitleStyle& style) {
    const SubtitleStyle next = style.clamped();
    // Compared after clamping, so asking for a delay of 700 while 600 is set writes nothing.
    if (next == m_style)
        return;
    m_style = next;
    // Without an owner the style is held in memory only, and onAttached later replaces it if the
    // store has one.
    if (ownerOrNull() == nullptr)
        return;
    // Written through at once: a change is a viewer's click, and a run that ends badly keeps it.
    engine::KeyValueStore& store = engine().store();
    store.setString(kStoreKey, encodeSubtitleStyle(m_style));
    store.save();
}

} // namespace app
