#pragma once

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {

enum class HorizontalAlignment { Left, Centre, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

/// A line placed in the label's rectangle.
struct PlacedLine {
    std::string text;
    /// Left end of the baseline in the label's local space, canvas units.
    Vec2 origin{0.0f};
    float width = 0.0f;
    /// Where the line's first byte stands in the label's text (a line is a piece of it, save the
    /// ellipsis that ends a cut last line), so that a run's byte range finds its glyphs.
    std::size_t textOffset = 0;
};

/// A piece of a label's text in its own style: bytes [begin, end) of `text`. Runs change no advance,
/// so the label lays out and wraps as the plain text does.
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool italic = false;
    bool bold = false;
    /// Its own red, green and blue, the label's alpha still applied; none: the label's colour.
    std::optional<Colour> colour;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// A label's text laid out in its rectangle by its engine's textLayout().
struct TextBlock {
    std::vector<PlacedLine> lines;
    float lineHeight = 0.0f;
    /// Height of all the lines together.
    float height = 0.0f;
};

/// Text drawn in a rectangle. Lines break at line feeds, and at the rectangle's width when `wrap` is
/// set; text that does not fit is still laid out (it overflows), unless it makes more than `maxLines`
/// lines: then only those are shown, the last ending in an ellipsis. Main thread only.
class TextLabel : public Graphic {
public:
    /// UTF-8.
    std::string text;
    /// Em height in canvas units.
    float fontSize = 14.0f;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wrap = true;
    std::size_t maxLines = TextLayout::kAllLines;
    /// The whole label slanted or heavier, as the renderer can draw it from the one face: the letters
    /// keep their advances, so the layout is the plain text's.
    bool italic = false;
    bool bold = false;
    /// Pieces of `text` in styles of their own, in place of `italic` and `bold`: once there are runs,
    /// bytes no run covers are upright and regular in the label's colour (a later run covering a byte
    /// wins). Empty: the whole label in its own style.
    std::vector<TextRun> runs;

    /// The current text laid out with its engine's textLayout(). Laid out again only when the text,
    /// the rectangle, the font size, the alignment, `wrap`, `maxLines` or the engine's layout changed
    /// since the last call; valid until the next call.
    const TextBlock& layout() const;

private:
    // What the last layout was made of.
    struct LayoutInputs {
        std::string text;
        float fontSize = 0.0f;
        Rect rect{};
        HorizontalAlignment horizontal = HorizontalAlignment::Left;
        VerticalAlignment vertical = VerticalAlignment::Top;
        bool wrap = true;
        std::size_t maxLines = 0;
        const TextLayout* layout = nullptr;
        std::uint64_t layoutRevision = 0;
    };
    bool laidOutFrom(const Rect& rect, const TextLayout& layout, std::uint64_t layoutRevision) const;

    // A frame draws the same text as the last, and laying out a long one is not cheap.
    mutable std::optional<LayoutInputs> m_laidOut;
    mutable TextBlock m_block;
};

} // namespace engine::ui
