#pragma once

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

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
};

/// A label's text laid out in its rectangle by its engine's textLayout().
struct TextBlock {
    std::vector<PlacedLine> lines;
    float lineHeight = 0.0f;
    /// Height of all the lines together.
    float height = 0.0f;
};

/// Text drawn in a rectangle. Lines break at line feeds, and at the rectangle's width when `wrap` is
/// set; text that does not fit is still laid out (it overflows). Main thread only.
class TextLabel : public Graphic {
public:
    /// UTF-8.
    std::string text;
    /// Em height in canvas units.
    float fontSize = 14.0f;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wrap = true;

    /// Lays the current text out with its engine's textLayout(); computed on every call.
    TextBlock layout() const;
};

} // namespace engine::ui
