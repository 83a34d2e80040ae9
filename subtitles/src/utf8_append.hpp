#pragma once

#include <utf8/unchecked.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace subtitles {

/// Appends code point `c` as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD, so what
/// the decoders and the entity reader write is always valid text.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    utf8::unchecked::append(static_cast<std::uint32_t>(c), std::back_inserter(out));
}

} // namespace subtitles
