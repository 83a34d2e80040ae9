/*
 * Writes UTF-16 and UTF-32 text out as raw bytes in either byte order, with the mark going through
 * the same path as the text.
 */
#include "test_streams.hpp"

namespace subtitles::testing {

std::string toUtf16(std::u16string_view text, bool bigEndian, bool withMark) {
    std::string out;
    auto put = [&](char16_t unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (withMark) {
        put(0xFEFF);
    }
    for (const char16_t unit : text) {
        put(unit);
    }
    return out;
}

std::string toUtf32(std::u32string_view text, bool bigEndian, bool withMark) {
    std::string out;
    auto put = [&](char32_t c) {
        for (int k = 0; k < 4; ++k) {
            // For U+20AC the big-endian shifts 24, 16, 8, 0 give 00 00 20 AC; the little-endian
            // ones give AC 20 00 00.
            const int shift = bigEndian ? 24 - 8 * k : 8 * k;
            out += static_cast<char>((c >> shift) & 0xFF);
        }
    };
    if (withMark) {
        put(0xFEFF);
    }
    for (const char32_t c : text) {
        put(c);
    }
    return out;
}

} // namespace subtitles::testing
