/*
 * Makes arbitrary bytes presentable on a label. showName() first has displayText() turn them into
 * valid UTF-8, then, for a label on one line, has fitText() measure the result and cut it around
 * an ellipsis. That order matters, because fitText() cuts at code point boundaries, which it can
 * find only in valid text.
 */
#include "library/display_text.hpp"

#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/text_layout.hpp"

#include <cstdint>
#include <vector>

namespace app {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

// Offsets of the code points of valid UTF-8 text, and its size at the end.
std::vector<std::size_t> codePointStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and the others start one. For the bytes 61
    // C3 A9 the result is 0, 1 and the final size 3.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    // The extra entry lets callers slice up to the end, or take an empty tail, without a special
    // case.
    starts.push_back(text.size());
    return starts;
}

} // namespace

std::string displayText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        // The second byte's range narrows for E0, ED, F0 and F4: no overlong forms, no surrogates,
        // nothing past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // A stray continuation byte, C0, C1 or F5 to FF cannot begin a character, so that single
        // byte is replaced and reading resumes right after it.
        if (length == 0) {
            text += kReplacement;
            ++i;
            continue;
        }
        std::size_t used = 1;
        for (; used < length && i + used < bytes.size(); ++used) {
            const unsigned char next = at(i + used);
            if (next < (used == 1 ? low : 0x80) || next > (used == 1 ? high : 0xBF))
                break;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29,
            // which is 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (used < length || isControl(codePoint))
            text += kReplacement;
        else
            text.append(bytes.substr(i, length));
        // Only the bytes accepted so far are passed over. In E2 82 41 the 41 breaks the sequence,
        // so E2 82 becomes one replacement and the 41 is read again as "A".
        i += used;
    }
    return text;
}

std::string fitText(const engine::ui::TextLayout& layout, std::string_view text, float fontSize, float width,
                    Elide where) {
    if (layout.measure(text, fontSize) <= width)
        return std::string(text);
    const std::vector<std::size_t> starts = codePointStarts(text);
    const std::size_t count = starts.size() - 1;
    const auto keeping = [&](std::size_t kept) {
        // An odd count gives the extra character to the end: keeping 5 of "holiday.mp4" leaves
        // "ho" and "mp4" around the ellipsis. Eliding at the start keeps no head.
        const std::size_t head = where == Elide::Middle ? kept / 2 : 0;
        const std::size_t tail = kept - head;
        std::string cut(text.substr(0, starts[head]));
        cut += kEllipsis;
        cut += text.substr(starts[count - tail]);
        return cut;
    };
    // Wider with every character kept: the most that fit, found by halving.
    std::size_t fits = 0, tooMany = count;
    // `tooMany` is a count known not to fit, and `fits` is one that does, or 0. With 11 characters
    // and room for 5, the tries are 5, 8 and 6, ending at 5. Zero is never measured, so a very
    // narrow width still yields the bare ellipsis.
    while (tooMany - fits > 1) {
        const std::size_t mid = fits + (tooMany - fits) / 2;
        if (layout.measure(keeping(mid), fontSize) <= width)
            fits = mid;
        else
            tooMany = mid;
    }
    return keeping(fits);
}

void showName(engine::ui::TextLabel& label, std::string_view bytes, Elide where) {
    std::string text = displayText(bytes);
    const engine::ui::UiRect* rect = label.uiRect();
    // A label that wraps, or has no rectangle to measure against, gets the whole cleaned text.
    if (!label.wrap && rect != nullptr)
        text = fitText(engine::ui::textLayout(label.engine()), text, label.fontSize, rect->rect().size().x,
                       where);
    label.text = std::move(text);
}

} // namespace app
