#pragma once

#include <string>
#include <string_view>

namespace subtitles {

/// The text encodings a caller may name for a stream without a byte-order mark.
enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian, Latin1 };

/// Text decoded to UTF-8. `text` views either `storage` or bytes the caller keeps alive
/// (the zero-copy case of valid UTF-8 input); move the whole value, never `text` alone.
struct DecodedText {
    std::string storage;
    std::string_view text;

    DecodedText() = default;
    DecodedText(DecodedText&& other) noexcept;
    DecodedText& operator=(DecodedText&& other) noexcept;
    DecodedText(const DecodedText&) = delete;
    DecodedText& operator=(const DecodedText&) = delete;
};

/// Decodes `bytes`: a byte-order mark of UTF-8, UTF-16 (either order) or UTF-32 (either order)
/// chooses that encoding and is skipped; otherwise `fallback` is used. Invalid sequences decode to
/// U+FFFD, one per maximal invalid subpart. When the input is valid UTF-8 without a mark,
/// the result views `bytes` without copying.
DecodedText decodeText(std::string_view bytes, Encoding fallback);

/// The encoding a byte-order mark at the start of `bytes` names, and the mark's length;
/// `fallback` and 0 when there is none.
std::pair<Encoding, std::size_t> detectByteOrderMark(std::string_view bytes, Encoding fallback);

/// Number of Unicode scalar values in valid UTF-8 text.
std::size_t countCodePoints(std::string_view utf8);

} // namespace subtitles
