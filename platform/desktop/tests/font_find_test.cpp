#include "platform/desktop/font_find.hpp"

#include "platform/gles/font.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform::desktop {
namespace {

TEST(FontFind, FindTakesTheNameAsAFamilyNotAPattern) {
    const std::optional<std::string> found = findFontFile("DejaVu Sans");
    if (!found || std::filesystem::path(*found).filename().string().find("DejaVu") == std::string::npos)
        GTEST_SKIP()
            << "fontconfig finds no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
    EXPECT_TRUE(std::filesystem::is_regular_file(*found));
    // What the program does with the file it found.
    EXPECT_GT(gles::Font(*found).lineHeight(), 0.0f);
    // Through fontconfig's pattern syntax this would ask for the bold face.
    const std::optional<std::string> odd = findFontFile("DejaVu Sans:weight=bold");
    if (odd) {
        EXPECT_EQ(std::filesystem::path(*odd).filename().string().find("Bold"), std::string::npos) << *odd;
    }
}

} // namespace
} // namespace platform::desktop
