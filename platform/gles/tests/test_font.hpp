#pragma once

// The font files the font and renderer tests set their text with: DejaVu Sans, and Droid Sans Fallback
// for what it lacks (kana, CJK), found by CMake when it configured the build (MATINEE_TEST_FONT and
// MATINEE_TEST_FALLBACK_FONT, empty when it found none). A test skips without its file.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace renderer_test {

inline std::optional<std::string> existingFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

inline std::optional<std::string> testFontPath() {
    return existingFile(MATINEE_TEST_FONT);
}

inline std::optional<std::string> testFallbackFontPath() {
    return existingFile(MATINEE_TEST_FALLBACK_FONT);
}

} // namespace renderer_test
