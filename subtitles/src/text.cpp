/*
 * Trims Unicode white space from UTF-8 text without copying: the results are views into the
 * caller's buffer. ASCII bytes are tested directly, while longer sequences are decoded to a code
 * point and checked against the white space list. Trimming from the end must first step back to
 * find where a sequence starts.
 */
#include "subtitles/text.hpp"

namespace subtitles {

namespace {

bool isAsciiWhiteSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Decodes the code point starting at `p` in valid UTF-8; `length` receives its byte count.
char32_t decodeAt(const unsigned char* p, std::size_t available, std::size_t& length) {
    const unsigned char lead = p[0];
    if (lead < 0xE0 && available >= 2) {
        length = 2;
        return char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (lead < 0xF0 && available >= 3) {
        length = 3;
        return char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    if (available >= 4) {
        length = 4;
        return char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
               (p[3] & 0x3F);
    }
    // A sequence cut short by the end of the text becomes U+FFFD, which is not white space, so
    // trimming stops there.
    length = 1;
    return 0xFFFD;
}

} // namespace

bool isWhiteSpace(char32_t c) {
    if (c < 0x80) {
        return isAsciiWhiteSpace(static_cast<unsigned char>(c));
    }
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trimWhiteSpaceStart(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        if (p[i] < 0x80) {
            if (!isAsciiWhiteSpace(p[i])) {
                break;
            }
            ++i;
            continue;
        }
        std::size_t length = 1;
        if (!isWhiteSpace(decodeAt(p + i, text.size() - i, length))) {
            break;
        }
        i += length;
    }
    return text.substr(i);
}

std::string_view trimWhiteSpaceEnd(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t end = text.size();
    while (end > 0) {
        if (p[end - 1] < 0x80) {
            if (!isAsciiWhiteSpace(p[end - 1])) {
                break;
            }
            --end;
            continue;
        }
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, at most four bytes in
        // all. For E3 80 80 it moves from the last byte to E3, which decodes to U+3000 and is
        // trimmed whole.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (p[start] & 0xC0) == 0x80) {
            --start;
        }
        std::size_t length = 1;
        // The decoded length must end exactly at `end`; otherwise the bytes are not one whole
        // character and are kept.
        if (!isWhiteSpace(decodeAt(p + start, end - start, length)) || start + length != end) {
            break;
        }
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trimWhiteSpace(std::string_view text) {
    return trimWhiteSpaceEnd(trimWhiteSpaceStart(text));
}

} // namespace subtitles
