#pragma once

// The font file the font and renderer tests set their text with: DejaVu Sans, found by CMake when it
// configured the build (MATINEE_TEST_FONT, empty when it found none). A test skips without it.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace renderer_test {

inline std::optional<std::string> testFontPath() {
    const std::string path = MATINEE_TEST_FONT;
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

} // namespace renderer_test
