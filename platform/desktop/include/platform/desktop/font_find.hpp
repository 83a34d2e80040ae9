#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::desktop {

/// The font file fontconfig picks for a family name ("DejaVu Sans"), or none; platform::gles::Font
/// loads it. fontconfig falls back to some other installed family when the name is unknown; that file
/// is returned too.
std::optional<std::string> findFontFile(std::string_view family);

} // namespace platform::desktop
