#include "platform/web/face_on_demand.hpp"

#include <utility>

namespace platform::web {

bool needsFallbackFace(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Every range the face covers is in the three-byte forms.
        if (length == 3 && i + 2 < text.size()) {
            const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(text[i + 1] & 0x3F) << 6) |
                               char32_t(text[i + 2] & 0x3F);
            if ((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
                return true;
        }
        i += length;
    }
    return false;
}

FaceOnDemandLayout::FaceOnDemandLayout(const engine::ui::TextLayout& inner,
                                       std::function<void(std::string_view text)> needed)
    : m_inner(&inner), m_needed(std::move(needed)) {}

float FaceOnDemandLayout::measure(std::string_view text, float fontSize) const {
    watch(text);
    return m_inner->measure(text, fontSize);
}

void FaceOnDemandLayout::extend(engine::ui::LinePen& pen, std::string_view character, float fontSize) const {
    watch(character);
    m_inner->extend(pen, character, fontSize);
}

void FaceOnDemandLayout::watch(std::string_view text) const {
    if (m_asked || !needsFallbackFace(text))
        return;
    m_asked = true;
    if (m_needed)
        m_needed(text);
}

} // namespace platform::web
