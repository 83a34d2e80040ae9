#include "text/utf8.hpp"

namespace platform::gles {

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

} // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    // The bounds of the first continuation byte rule out overlong forms, surrogates and values past
    // U+10FFFF, so each of them ends at the lead byte as its own maximal subpart.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    std::size_t next = pos + 1;
    for (int i = 1; i < length; ++i, ++next) {
        if (next >= text.size() || !inRange(static_cast<unsigned char>(text[next]), low, high)) {
            pos = next;
            return kReplacementCharacter;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[next]) & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    pos = next;
    return value;
}

} // namespace platform::gles
