#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::shared {

/// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

/// Standard base64 (RFC 4648, with padding).
std::string base64Encode(std::string_view bytes);
/// None for text that is not padded standard base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform::shared
