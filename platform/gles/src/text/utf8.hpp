#pragma once

// UTF-8 decoding for text set with the renderer's font.

#include <cstddef>
#include <string_view>

namespace platform::gles {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes one code point at `pos` and moves `pos` past it. An ill-formed sequence (a stray
/// continuation byte, a truncated or overlong sequence, a surrogate, a value past U+10FFFF) reads as
/// one U+FFFD per maximal subpart, so a bad byte never swallows the valid text after it.
/// `pos` must be less than text.size().
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

} // namespace platform::gles
