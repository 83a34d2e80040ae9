#pragma once

// DejaVu Sans loaded as a Font and its text layout, for the font's tests (skipped without the file), and
// what a glyph looks like in its atlas.

#include "platform/gles/font.hpp"
#include "test_font.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gles {

// A glyph's bitmap cut out of the atlas through its uv rectangle.
inline std::vector<std::uint8_t> bitmapOf(const Font& font, const Glyph& glyph) {
    const GlyphAtlas& atlas = font.atlas();
    const int x0 = static_cast<int>(glyph.uvTopLeft.x * static_cast<float>(atlas.width) + 0.5f);
    const int y0 = static_cast<int>(glyph.uvTopLeft.y * static_cast<float>(atlas.height) + 0.5f);
    const int x1 = static_cast<int>(glyph.uvBottomRight.x * static_cast<float>(atlas.width) + 0.5f);
    const int y1 = static_cast<int>(glyph.uvBottomRight.y * static_cast<float>(atlas.height) + 0.5f);
    std::vector<std::uint8_t> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            pixels.push_back(atlas.pixels[static_cast<std::size_t>(y) * atlas.width + x]);
    return pixels;
}

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> found = renderer_test::testFontPath();
        if (!found)
            GTEST_SKIP() << "no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
        path = *found;
        font = std::make_unique<Font>(path);
        layout = std::make_unique<FontTextLayout>(*font);
    }

    std::string path;
    std::unique_ptr<Font> font;
    std::unique_ptr<FontTextLayout> layout;
};

} // namespace platform::gles
