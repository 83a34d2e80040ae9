#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

/// The font file fontconfig picks for a family name ("DejaVu Sans"), or none; platform::gles::Font
/// loads it. fontconfig falls back to some other installed family when the name is unknown; that file
/// is returned too.
std::optional<std::string> findFontFile(std::string_view family);

/// A face fontconfig knows: its file and its number within the file (a collection holds several).
struct FontFile {
    std::string path;
    int index = 0;
    bool operator==(const FontFile&) const = default;
};

/// The faces fontconfig picks for sans-serif text in the scripts that the face in `primary` lacks:
/// for each script a file name may be written in (Greek, Cyrillic, Armenian, Hebrew, Arabic,
/// Devanagari, Bengali, Thai, Georgian, Hangul, kana and CJK, and more), in that order, the face that
/// has its sample letter, unless the primary face or one found before has it. So a Font of the primary
/// and these draws what the primary cannot. Empty when fontconfig finds none (or no other face).
std::vector<FontFile> findFallbackFonts(const std::string& primary);

} // namespace platform::desktop
