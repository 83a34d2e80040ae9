/*
 * Breaks a label's text into lines and places each one inside the label's rectangle, with y
 * growing upwards. layout() returns the stored block while laidOutFrom() finds the inputs of the
 * last run unchanged; otherwise it rebuilds the block and then records the inputs it used. The
 * reference it returns is to that stored block, so a later rebuild changes what the caller sees.
 */
#include "engine/ui/text_label.hpp"

#include "engine/engine.hpp"

#include <algorithm>
#include <string_view>

namespace engine::ui {

namespace {
// Where a line's baseline sits below the line's top, as a fraction of the line height.
constexpr float kBaseline = 0.8f;
} // namespace

// setTextLayout() may be given the same object again, which its address cannot show, so the
// revision it raises on each call is compared too.
bool TextLabel::laidOutFrom(const Rect& rect, const TextLayout& layout, std::uint64_t layoutRevision) const {
    return m_laidOut && m_laidOut->fontSize == fontSize && m_laidOut->rect.min == rect.min &&
           m_laidOut->rect.max == rect.max && m_laidOut->horizontal == horizontalAlignment &&
           m_laidOut->vertical == verticalAlignment && m_laidOut->wrap == wrap &&
           m_laidOut->maxLines == maxLines && m_laidOut->layout == &layout &&
           m_laidOut->layoutRevision == layoutRevision && m_laidOut->text == text;
}

const TextBlock& TextLabel::layout() const {
    const UiRect* rt = uiRect();
    const Rect r = rt ? rt->rect() : Rect{};
    const TextLayout& facility = textLayout(engine());
    const std::uint64_t revision = textLayoutRevision(engine());
    if (laidOutFrom(r, facility, revision))
        return m_block;
    TextBlock& block = m_block;
    block = TextBlock{};
    block.lineHeight = facility.lineHeight(fontSize);
    // Without a UiRect there is no width to wrap to, so only line feeds in the text break it.
    const float maxWidth = wrap && rt ? r.size().x : TextLayout::kNoWrap;
    std::vector<TextLine> lines = facility.breakLines(text, fontSize, maxWidth, maxLines);
    block.height = block.lineHeight * static_cast<float>(lines.size());

    float top = r.max.y;
    if (verticalAlignment == VerticalAlignment::Middle)
        top = r.centre().y + block.height * 0.5f;
    else if (verticalAlignment == VerticalAlignment::Bottom)
        top = r.min.y + block.height;

    block.lines.reserve(lines.size());
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x = r.min.x;
        if (horizontalAlignment == HorizontalAlignment::Centre)
            x = r.centre().x - lines[i].width * 0.5f;
        else if (horizontalAlignment == HorizontalAlignment::Right)
            x = r.max.x - lines[i].width;
        // With top at 50 and a line height of 10, the baselines fall at 42, 32 and 22.
        const float baseline = top - (static_cast<float>(i) + kBaseline) * block.lineHeight;
        // Lines follow each other in the text with only the breaks they dropped between them.
        std::string_view piece = lines[i].text;
        // Searching from the cursor keeps repeated words apart: "ab ab" on two lines gives offsets
        // 0 and 3.
        std::size_t at = text.find(piece, cursor);
        // A shortened line ends in an ellipsis the source text lacks, so it is looked up without
        // it.
        if (at == std::string::npos && piece.ends_with(TextLayout::kEllipsis)) {
            piece.remove_suffix(TextLayout::kEllipsis.size());
            at = text.find(piece, cursor);
        }
        if (at == std::string::npos)
            at = cursor;
        cursor = std::min(text.size(), at + piece.size());
        block.lines.push_back({std::move(lines[i].text), {x, baseline}, lines[i].width, at});
    }
    m_laidOut = LayoutInputs{text,     fontSize,  r,       horizontalAlignment, verticalAlignment, wrap,
                             maxLines, &facility, revision};
    return block;
}

} // namespace engine::ui
