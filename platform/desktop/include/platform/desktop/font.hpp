#pragma once

#include "engine/math.hpp"
#include "engine/ui/text_layout.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

/// Glyph bitmaps packed into one single-channel image, which the renderer uploads as an R8 texture.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    /// Coverage 0 to 255, rows from the top.
    std::vector<std::uint8_t> pixels;
    /// Bumped whenever glyphs are added.
    std::uint64_t revision = 0;
};

/// One glyph's metrics in em units (multiply by the font size) and its place in the atlas.
struct Glyph {
    float advance = 0.0f;
    /// Bottom-left corner of the bitmap relative to the pen position on the baseline, y up.
    engine::Vec2 offset{0.0f};
    engine::Vec2 size{0.0f};
    /// Atlas texture coordinates (0 to 1, v down from the top row) of the bitmap's top-left and
    /// bottom-right corners.
    engine::Vec2 uvTopLeft{0.0f};
    engine::Vec2 uvBottomRight{0.0f};
};

/// A scalable font face (FreeType), rasterised on demand into a glyph atlas. Main thread only.
class Font {
public:
    /// The font file fontconfig picks for a family name ("DejaVu Sans"), or none.
    static std::optional<std::string> find(std::string_view family);

    /// Loads a face; throws std::runtime_error naming the file when it is missing or not a font.
    /// `pixelsPerEm` is the rasterising size: text drawn larger on screen is magnified from it.
    explicit Font(const std::string& path, int pixelsPerEm = 64);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph of a code point, rasterised into the atlas on first use; a code point the face lacks
    /// gives the face's missing-glyph box.
    const Glyph& glyph(char32_t codePoint);
    /// Kerning between two code points, em.
    float kerning(char32_t left, char32_t right) const;
    /// Above and below the baseline, em (descender is negative).
    float ascender() const;
    float descender() const;
    /// Distance between baselines, em.
    float lineHeight() const;

    const GlyphAtlas& atlas() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The labels' text layout measured with a real font (advances and kerning), so that what the engine
/// breaks and aligns is what the renderer draws.
class FontTextLayout final : public engine::ui::TextLayout {
public:
    /// `font` must outlive the layout.
    explicit FontTextLayout(Font& font) : m_font(&font) {}
    float measure(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override;

private:
    Font* m_font;
};

} // namespace platform::desktop
