#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace subtitles {

/// The text encodings a caller may name for a stream without a byte-order mark.
enum class Encoding {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
    Latin1,
    Windows1252
};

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

/// True when `bytes` are well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view bytes);

/// Converts bytes of an unnamed legacy encoding to UTF-8, or gives none when it cannot tell the
/// encoding. A platform without a charset detector of its own (the browser) supplies one.
using LegacyDecoder = std::function<std::optional<std::string>(std::string_view bytes)>;

/// True when the package was built with its own charset detector.
bool hasBuiltInCharsetDetection();

/// The name of the encoding the built-in detector sees in `bytes` (an iconv name), or none when it
/// is unsure or the package was built without it.
std::optional<std::string> detectLegacyEncoding(std::string_view bytes);

/// Decodes a subtitle file whose encoding nobody named: a byte-order mark decides as in
/// `decodeText`; valid UTF-8 is viewed without copying; other bytes go to `decoder` when one is
/// given, else to the built-in detector and iconv, and are read as Windows-1252 when neither can
/// tell the encoding or the conversion fails.
DecodedText decodeDetectingEncoding(std::string_view bytes, const LegacyDecoder& decoder = {});

/// Number of Unicode scalar values in valid UTF-8 text.
std::size_t countCodePoints(std::string_view utf8);

} // namespace subtitles
