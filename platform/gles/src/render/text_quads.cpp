#include "render/text_quads.hpp"

#include "platform/gles/font.hpp"

#include <algorithm>
#include <utility>

namespace platform::gles::render {

namespace {
// How far a glyph's quad reaches into the empty border around its bitmap, in atlas texels: half of
// it, so that the quad's edge stays as far from this bitmap's ink as from its neighbour's.
constexpr float kBorderTexels = float(Font::kAtlasPadding / 2);
static_assert(Font::kAtlasPadding >= 2, "glyph quads reach into the atlas border");
// The slope of a slanted face (about 12 degrees), and how far a bold glyph's second stroke stands to
// the right of its first, em: a heavier stem that stays clear of the next letter.
constexpr float kItalicSlope = 0.21f;
constexpr float kBoldOffset = 0.045f;

// The style a byte of the text is drawn in: the last run that covers it, else the label's own.
struct GlyphStyle {
    bool italic = false;
    bool bold = false;
    std::optional<engine::Colour> colour;
};

GlyphStyle styleAt(const engine::ui::TextLabel& label, std::size_t byte) {
    GlyphStyle style{label.italic, label.bold, std::nullopt};
    if (label.runs.empty())
        return style;
    style = {};
    for (const engine::ui::TextRun& run : label.runs)
        if (run.begin <= byte && byte < run.end)
            style = {run.italic, run.bold, run.colour};
    return style;
}
} // namespace

const std::vector<GlyphQuad>& TextQuads::of(const engine::ui::TextLabel& label) {
    Entry& entry = m_entries[&label];
    entry.used = true;
    const engine::ui::UiRect* rt = label.uiRect();
    const engine::ui::Rect rect = rt ? rt->rect() : engine::ui::Rect{};
    const void* layout = &engine::ui::textLayout(label.engine());
    const std::uint64_t layoutRevision = engine::ui::textLayoutRevision(label.engine());
    const bool same =
        entry.text == label.text && entry.fontSize == label.fontSize && entry.rect.min == rect.min &&
        entry.rect.max == rect.max && entry.horizontal == label.horizontalAlignment &&
        entry.vertical == label.verticalAlignment && entry.wrap == label.wrap &&
        entry.maxLines == label.maxLines && entry.italic == label.italic && entry.bold == label.bold &&
        entry.runs == label.runs &&
        entry.layout == layout &&
        entry.layoutRevision == layoutRevision && entry.atlasRevision == m_font->atlas().revision;
    if (!same) {
        entry.text = label.text;
        entry.fontSize = label.fontSize;
        entry.rect = rect;
        entry.horizontal = label.horizontalAlignment;
        entry.vertical = label.verticalAlignment;
        entry.wrap = label.wrap;
        entry.maxLines = label.maxLines;
        entry.italic = label.italic;
        entry.bold = label.bold;
        entry.runs = label.runs;
        entry.layout = layout;
        entry.layoutRevision = layoutRevision;
        // Glyphs met for the first time may grow the atlas midway, which moves the coordinates of
        // those placed before: the entry keeps the revision it started from, so it is built again.
        entry.atlasRevision = m_font->atlas().revision;
        build(label, entry);
    }
    return entry.quads;
}

void TextQuads::build(const engine::ui::TextLabel& label, Entry& entry) {
    entry.quads.clear();
    if (label.text.empty() || label.fontSize <= 0.0f)
        return;
    const float size = label.fontSize;
    const engine::ui::TextBlock& block = label.layout();
    // Each quad takes in the empty border the atlas keeps around a bitmap. Seen small, a glyph's
    // filtered ink spreads past its bitmap, and a thin one (an i at 8 pixels an em) would otherwise be
    // narrower than a pixel and fall between pixel centres.
    const GlyphAtlas& atlas = m_font->atlas();
    const float border = kBorderTexels / float(m_font->pixelsPerEm()) * size;
    const engine::Vec2 uvBorder =
        atlas.width > 0 && atlas.height > 0
            ? engine::Vec2(kBorderTexels / float(atlas.width), kBorderTexels / float(atlas.height))
            : engine::Vec2(0.0f);
    for (const engine::ui::PlacedLine& line : block.lines) {
        // Each glyph names its byte of the line, shaped lines' glyphs in visual order too; the
        // ellipsis of a cut line, past the text, keeps the style of the byte before.
        for (const PlacedGlyph& placed : m_font->placeLine(line.text, size)) {
            const std::size_t byte = line.textOffset + placed.byte;
            const Glyph& glyph = *placed.glyph;
            if (glyph.size.x <= 0.0f || glyph.size.y <= 0.0f)
                continue;
            const GlyphStyle style =
                styleAt(label, std::min(byte, label.text.empty() ? 0 : label.text.size() - 1));
            engine::Vec2 min = line.origin + engine::Vec2(placed.penX, placed.penY) + glyph.offset * size;
            const engine::Vec2 max = min + glyph.size * size + border;
            min -= border;
            // Slanted about the baseline, so that letters keep their place on the line.
            const float baseline = line.origin.y;
            const float slope = style.italic ? kItalicSlope : 0.0f;
            const GlyphQuad quad{min + engine::Vec2(slope * (min.y - baseline), 0.0f),
                                 max + engine::Vec2(slope * (max.y - baseline), 0.0f), slope * (max.y - min.y),
                                 glyph.uvTopLeft - uvBorder, glyph.uvBottomRight + uvBorder, style.colour};
            entry.quads.push_back(quad);
            if (style.bold) {
                const engine::Vec2 stroke(kBoldOffset * size, 0.0f);
                entry.quads.push_back({quad.min + stroke, quad.max + stroke, quad.slant, quad.uvTopLeft,
                                       quad.uvBottomRight, quad.colour});
            }
        }
    }
}

void TextQuads::endFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();)
        if (std::exchange(it->second.used, false))
            ++it;
        else
            it = m_entries.erase(it);
}

} // namespace platform::gles::render
