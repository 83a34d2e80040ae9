/*
 * Keeps the glyph quads of each label between frames, so that text is laid out again only when
 * something it depends on has changed. A call to of marks the label's entry as used and rebuilds
 * it if stale; endFrame, due after the frame's last of, drops the entries nobody asked for.
 */
#include "render/text_quads.hpp"

#include "platform/desktop/font.hpp"

#include <utility>

namespace platform::desktop::render {

const std::vector<GlyphQuad>& TextQuads::of(const engine::ui::TextLabel& label) {
    Entry& entry = m_entries[&label];
    entry.used = true;
    const engine::ui::RectTransform* rt = label.rectTransform();
    const engine::ui::Rect rect = rt ? rt->rect() : engine::ui::Rect{};
    const void* layout = &engine::ui::textLayout();
    // Entries are keyed by address, so a new label at an old address is caught by this comparison
    // too. An atlas revision raised by another label's glyphs also forces a rebuild.
    const bool same = entry.text == label.text && entry.fontSize == label.fontSize &&
                      entry.rect.min == rect.min && entry.rect.max == rect.max &&
                      entry.horizontal == label.horizontalAlignment &&
                      entry.vertical == label.verticalAlignment && entry.wrap == label.wrap &&
                      entry.layout == layout && entry.atlasRevision == m_font->atlas().revision;
    if (!same) {
        entry.text = label.text;
        entry.fontSize = label.fontSize;
        entry.rect = rect;
        entry.horizontal = label.horizontalAlignment;
        entry.vertical = label.verticalAlignment;
        entry.wrap = label.wrap;
        entry.layout = layout;
        build(label, entry);
        // Glyphs met for the first time grow the atlas; the quads read the revision they were built at.
        entry.atlasRevision = m_font->atlas().revision;
    }
    return entry.quads;
}

void TextQuads::build(const engine::ui::TextLabel& label, Entry& entry) {
    entry.quads.clear();
    if (label.text.empty() || label.fontSize <= 0.0f)
        return;
    const float size = label.fontSize;
    for (const engine::ui::PlacedLine& line : label.layout().lines)
        for (const PlacedGlyph& placed : m_font->placeLine(line.text, size)) {
            const Glyph& glyph = *placed.glyph;
            if (glyph.size.x <= 0.0f || glyph.size.y <= 0.0f)
                continue;
            // The pen is already in scaled units, the offset is per unit of font size: origin 10,
            // pen 6 and offset 0.05 at size 20 give 17.
            const engine::Vec2 min = line.origin + engine::Vec2(placed.penX, 0.0f) + glyph.offset * size;
            entry.quads.push_back({min, min + glyph.size * size, glyph.uvTopLeft, glyph.uvBottomRight});
        }
}

void TextQuads::endFrame() {
    // Reading the mark also clears it, so an entry must be asked for again next frame to survive.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        if (std::exchange(it->second.used, false))
            ++it;
        else
            it = m_entries.erase(it);
}

} // namespace platform::desktop::render
