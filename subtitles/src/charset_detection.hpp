#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace subtitles {

/// `bytes` in the encoding iconv knows as `encoding`, converted to UTF-8; none when the encoding is
/// unknown, the bytes do not convert, or the package was built without a converter.
std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& encoding);

} // namespace subtitles
