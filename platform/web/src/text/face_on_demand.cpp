/*
 * Watches the text on its way to be measured and reports when it first needs a large fallback
 * font. FaceOnDemandLayout wraps another layout: each call first looks through the text for
 * characters in a face's ranges, then passes unchanged to the inner layout, which must outlive the
 * wrapper. A face is reported once through the callback, by its index in the list, and again only
 * after askAgain().
 */
#include "platform/web/face_on_demand.hpp"

#include <algorithm>
#include <utility>

namespace platform::web {

// The ranges the site's subsets hold (app/web/CMakeLists.txt makes them).
std::vector<FaceOnDemand> siteFacesOnDemand() {
    return {
        {.file = "fallback-cjk.ttf",
         .ranges = {{0x3000, 0x303F}, {0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF},
                    {0xFF00, 0xFFEF}}},
        {.file = "fallback-hangul.ttf", .ranges = {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7A3}}},
    };
}

bool holdsCodePointOf(std::string_view text, const std::vector<CodeRange>& ranges) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the UTF-8 sequence; a stray continuation byte counts
        // as 1 and is stepped over.
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length > 1 && i + length <= text.size()) {
            // The mask keeps the lead's payload bits, and each further byte adds six. E4 B8 80 has
            // length 3: 4, then 0x138, then 0x4E00, which lies in the first face's ranges. A
            // sequence cut off by the end of the text is not decoded.
            char32_t c = lead & (0x7F >> length);
            bool wellFormed = true;
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                wellFormed = wellFormed && (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
            if (wellFormed && std::any_of(ranges.begin(), ranges.end(),
                                          [c](const CodeRange& r) { return c >= r.first && c <= r.last; }))
                return true;
        }
        i += length;
    }
    return false;
}

FaceOnDemandLayout::FaceOnDemandLayout(const engine::ui::TextLayout& inner, std::vector<FaceOnDemand> faces,
                                       std::function<void(std::size_t face)> needed)
    : m_inner(&inner), m_faces(std::move(faces)), m_needed(std::move(needed)), m_asked(m_faces.size(), false) {}

float FaceOnDemandLayout::measure(std::string_view text, float fontSize) const {
    watch(text);
    return m_inner->measure(text, fontSize);
}

void FaceOnDemandLayout::extend(engine::ui::LinePen& pen, std::string_view character, float fontSize) const {
    watch(character);
    m_inner->extend(pen, character, fontSize);
}

void FaceOnDemandLayout::askAgain(std::size_t face) {
    // Clears the mark so that the next fitting text reports the face again; an index outside the
    // list is ignored.
    if (face < m_asked.size())
        m_asked[face] = false;
}

void FaceOnDemandLayout::watch(std::string_view text) const {
    // Text that is all ASCII, the most of it, needs no face.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    for (std::size_t face = 0; face < m_faces.size(); ++face) {
        if (m_asked[face] || !holdsCodePointOf(text, m_faces[face].ranges))
            continue;
        // Marked before the callback runs, so a callback that measures text itself does not report
        // the same face again.
        m_asked[face] = true;
        if (m_needed)
            m_needed(face);
    }
}

} // namespace platform::web
