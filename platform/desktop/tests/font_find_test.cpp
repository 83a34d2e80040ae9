/*
 * Checks the font lookup against the fonts installed on the machine, then loads the files it finds
 * into gles::Font to show that they can be used. The first test covers finding one family by name,
 * the second the fallback faces and which face serves a given character. Where the expected fonts
 * are missing, the tests skip instead of failing.
 */
#include "platform/desktop/font_find.hpp"

#include "platform/gles/font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {
namespace {

TEST(FontFind, FindTakesTheNameAsAFamilyNotAPattern) {
    const std::optional<std::string> found = findFontFile("DejaVu Sans");
    // fontconfig may answer with a substitute for a family it lacks, so the file name is checked
    // as well.
    if (!found || std::filesystem::path(*found).filename().string().find("DejaVu") == std::string::npos)
        GTEST_SKIP()
            << "fontconfig finds no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
    EXPECT_TRUE(std::filesystem::is_regular_file(*found));
    // What the program does with the file it found.
    EXPECT_GT(gles::Font(*found).lineHeight(), 0.0f);
    // Through fontconfig's pattern syntax this would ask for the bold face.
    const std::optional<std::string> odd = findFontFile("DejaVu Sans:weight=bold");
    // Finding nothing is as good an answer as finding a face that is not bold.
    if (odd) {
        EXPECT_EQ(std::filesystem::path(*odd).filename().string().find("Bold"), std::string::npos) << *odd;
    }
}

TEST(FontFind, FallbacksCoverWhatThePrimaryFaceLacksAndAFontDrawsFromThem) {
    const std::optional<std::string> primary = findFontFile("DejaVu Sans");
    if (!primary || std::filesystem::path(*primary).filename().string().find("DejaVu") == std::string::npos)
        GTEST_SKIP()
            << "fontconfig finds no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
    const std::vector<FontFile> fallbacks = findFallbackFonts(*primary);
    // The primary face goes in first, so it is face 0 and fallback i becomes face i + 1. The
    // checks on faceOf() below rest on this order.
    std::vector<gles::FontFace> faces{gles::FontFace::file(*primary)};
    for (const FontFile& f : fallbacks) {
        EXPECT_NE(f.path, *primary) << "the primary face is no fallback of its own";
        EXPECT_TRUE(std::filesystem::is_regular_file(f.path)) << f.path;
        EXPECT_EQ(std::count(fallbacks.begin(), fallbacks.end(), f), 1) << f.path << " listed once";
        faces.push_back(gles::FontFace::file(f.path, f.index));
    }
    gles::Font font(faces);
    // DejaVu Sans has Greek and Arabic itself.
    EXPECT_EQ(font.faceOf(U'\u03B1'), 0u);
    EXPECT_EQ(font.faceOf(U'\u0628'), 0u);
    // Placed after the Greek and Arabic checks, so those run even without fallbacks.
    if (fallbacks.empty())
        GTEST_SKIP() << "no face with kana installed (fonts-droid-fallback is installed by scripts/setup)";
    EXPECT_GT(font.faceOf(U'\u3042'), 0u) << "kana from a fallback";
    EXPECT_GT(font.faceOf(U'\u4E2D'), 0u) << "CJK from a fallback";
}

} // namespace
} // namespace platform::desktop
