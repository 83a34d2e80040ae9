#pragma once

#include "engine/math.hpp"
#include "engine/ui/text_layout.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::gles {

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

/// A glyph set on a line by Font::placeLine().
struct PlacedGlyph {
    /// Lives as long as the font; its uv follow the atlas when it grows.
    const Glyph* glyph = nullptr;
    /// The code point it stands for; of a shaped glyph, the first of its cluster (a ligature's first
    /// letter, a mark's base).
    char32_t codePoint = 0;
    /// Pen position on the baseline where the glyph is drawn, canvas units from the line's start.
    float penX = 0.0f;
    /// Shift above the baseline, canvas units: a mark set over or under its letter; 0 unshaped.
    float penY = 0.0f;
    /// The line's byte the glyph comes from: its code point's first, or its cluster's. 32 bits keep
    /// the glyph as small as it was before it knew its byte.
    std::uint32_t byte = 0;
};

/// A face a Font draws with: a font file, or the bytes of one held in memory (a subset bundled with a
/// build that has no font files to find), and the face's number within a collection (.ttc).
struct FontFace {
    /// The file; with `bytes`, only the name errors give.
    std::string path{};
    /// When set, the face is read from these bytes, which the font keeps for its life.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes{};
    int index = 0;

    static FontFace file(std::string path, int index = 0) { return {std::move(path), nullptr, index}; }
    static FontFace memory(std::string name, std::vector<std::uint8_t> bytes, int index = 0) {
        return {std::move(name), std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), index};
    }
};

/// Scalable font faces (FreeType), rasterised on demand into one glyph atlas. Main thread only.
///
/// The first face is the primary one: its metrics set the lines, and its missing-glyph box stands for
/// a code point no face has. Every code point comes from the first face that has a glyph for it, the
/// primary before the fallbacks in their order (a file name in Japanese from a face that has kana,
/// say); kerning applies between two glyphs of one face only.
///
/// Setting a line: UTF-8 is decoded with every ill-formed sequence read as one U+FFFD. The pen starts
/// at 0; for each code point `cur` after `prev` (kerning is 0 before the first), the glyph is drawn at
/// pen + kerning(prev, cur) * fontSize and then pen += (advance + kerning(prev, cur)) * fontSize, in that
/// float order. The line's width is the final pen. placeLine() and FontTextLayout::measure() both follow
/// this rule, so a renderer that draws what placeLine() gives draws exactly what the labels measured.
///
/// A line holding a right-to-left or joining code point (Hebrew, Arabic, Persian...) is shaped instead,
/// where the build has shaping (shapesText()): its runs are put in visual order by the bidi algorithm,
/// the paragraph direction being that of the line's first strong character, and each run is shaped
/// with the face its code points come from (joined forms, ligatures, marks, the face's own kerning).
/// The glyphs come left to right as drawn; each is drawn at pen + its offset and moves the pen by its
/// advance, and the line's width is again the final pen, for placeLine() and measure() alike. Every
/// other line takes the rule above, unchanged.
///
/// The atlas doubles (width, then height, alternately) when full, up to kMaxAtlasSize a side; glyph
/// bitmaps keep their pixel positions and their uv are rewritten in place, so a renderer should read
/// uv after it has placed all of a frame's text and upload the atlas when its revision changed. Past
/// the cap a new glyph keeps its advance but draws as the missing-glyph box.
class Font {
public:
    static constexpr int kMaxAtlasSize = 4096;
    /// Empty pixels around every bitmap in the atlas, so that filtering never reads a neighbour: wide
    /// enough for the mipmaps that small text is read from and for quads that reach past their glyph.
    static constexpr int kAtlasPadding = 16;

    /// Loads one face; throws std::runtime_error naming the file when it is missing or not a font.
    /// `pixelsPerEm` (1 to 1024) is the rasterising size: text drawn larger on screen is magnified
    /// from it. Printable ASCII and Latin-1 are rasterised at once.
    explicit Font(const std::string& path, int pixelsPerEm = 64);
    /// Loads the primary face and its fallbacks, in that order (at least one face); throws as above,
    /// naming the face that failed.
    explicit Font(const std::vector<FontFace>& faces, int pixelsPerEm = 64);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph of a code point, rasterised into the atlas on first use; a code point the face lacks
    /// gives the face's missing-glyph box. The reference stays valid for the font's life.
    const Glyph& glyph(char32_t codePoint);
    /// Kerning between two code points, em.
    float kerning(char32_t left, char32_t right) const;
    /// Above and below the baseline, em (descender is negative).
    float ascender() const;
    float descender() const;
    /// Distance between baselines, em.
    float lineHeight() const;
    int pixelsPerEm() const;
    /// Faces loaded, the primary one first.
    std::size_t faceCount() const;
    /// The face a code point is drawn from (0 the primary, also for one no face has).
    std::size_t faceOf(char32_t codePoint);

    /// One line of UTF-8 text set by the rule above; `width`, when given, receives the final pen.
    std::vector<PlacedGlyph> placeLine(std::string_view text, float fontSize, float* width = nullptr);
    /// The width placeLine() gives, without the glyph list.
    float measure(std::string_view text, float fontSize);
    /// Sets `text` after the line `pen` holds (its `previous` is the last glyph's index), so that
    /// setting a line in pieces gives the width measure() gives for it whole. Pieces are never shaped:
    /// for a line that is, the sum is near its width, which is what breaking lines needs of it.
    void extendLine(engine::ui::LinePen& pen, std::string_view text, float fontSize);

    const GlyphAtlas& atlas() const;
    /// Whether this build shapes right-to-left and joining scripts (not the browser's).
    static bool shapesText();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The labels' text layout measured with a real font (advances and kerning), so that what the engine
/// breaks and aligns is what the renderer draws (see Font for the pen rule). Rasterises glyphs it has
/// not seen. Main thread only.
class FontTextLayout final : public engine::ui::TextLayout {
public:
    /// `font` must outlive the layout.
    explicit FontTextLayout(Font& font) : m_font(&font) {}
    float measure(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override;
    void extend(engine::ui::LinePen& pen, std::string_view character, float fontSize) const override;

private:
    Font* m_font;
};

} // namespace platform::gles
