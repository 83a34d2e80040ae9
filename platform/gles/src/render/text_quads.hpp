#pragma once

// The glyph quads of text labels, laid out once and kept while nothing that shapes them changes.

#include "engine/math.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text_label.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gles {
class Font;
}

namespace platform::gles::render {

/// One glyph's rectangle in the label's local space (canvas units) and its atlas coordinates (v from
/// the atlas's top row).
struct GlyphQuad {
    engine::Vec2 min{0.0f};
    engine::Vec2 max{0.0f};
    /// How far the top edge stands right of the bottom one, canvas units: a slanted (italic) glyph,
    /// whose corners are min (bottom left), min.x + slant (top left), max (top right) and max.x - slant
    /// (bottom right).
    float slant = 0.0f;
    engine::Vec2 uvTopLeft{0.0f};
    engine::Vec2 uvBottomRight{0.0f};
    /// The colour of the glyph's run, to stand for the label's own (whose alpha still applies).
    std::optional<engine::Colour> colour;
};

/// Lays labels out with TextLabel::layout() and sets each line with Font::placeLine(), the rule the
/// labels were measured by. The result is kept per label while its text, size, rectangle,
/// alignment, wrap, line bound, style, the active text layout and the atlas revision stay the same, so a still label
/// costs no layout and no allocation. Labels not asked for during a frame are forgotten by endFrame(). Main
/// thread only.
class TextQuads {
public:
    /// `font` must outlive this.
    explicit TextQuads(Font& font) : m_font(&font) {}

    const std::vector<GlyphQuad>& of(const engine::ui::TextLabel& label);
    void endFrame();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string text;
        float fontSize = 0.0f;
        engine::ui::Rect rect;
        engine::ui::HorizontalAlignment horizontal{};
        engine::ui::VerticalAlignment vertical{};
        bool wrap = false;
        std::size_t maxLines = 0;
        bool italic = false;
        bool bold = false;
        std::vector<engine::ui::TextRun> runs;
        const void* layout = nullptr;
        std::uint64_t layoutRevision = 0;
        std::uint64_t atlasRevision = 0;
        bool used = false;
        std::vector<GlyphQuad> quads;
    };
    void build(const engine::ui::TextLabel& label, Entry& entry);

    Font* m_font;
    std::unordered_map<const engine::ui::TextLabel*, Entry> m_entries;
};

} // namespace platform::gles::render
