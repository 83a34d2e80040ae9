#pragma once

#include "engine/math.hpp"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::ui {

/// One laid-out line of text.
struct TextLine {
    /// The line's UTF-8 text, without its line break.
    std::string text;
    /// Advance width in canvas units.
    float width = 0.0f;
};

/// Measures and breaks text for the labels. The platform backend implements it with its fonts; the
/// default is MonospaceTextLayout. Units are canvas units, `fontSize` the height of an em.
/// Main thread only.
class TextLayout {
public:
    static constexpr float kNoWrap = std::numeric_limits<float>::infinity();

    virtual ~TextLayout() = default;
    /// Advance width of `text` set on one line.
    virtual float measure(std::string_view text, float fontSize) const = 0;
    /// Distance between baselines of consecutive lines.
    virtual float lineHeight(float fontSize) const = 0;
    /// Breaks at every line feed and, where a line is wider than `maxWidth`, before the word that
    /// overflows; a single word wider than `maxWidth` is broken between characters. Spaces at a soft
    /// break are dropped. An empty text gives no lines.
    virtual std::vector<TextLine> breakLines(std::string_view text, float fontSize, float maxWidth) const;
};

/// Every code point advances by kAdvance em and lines are kLineHeight em apart: the deterministic
/// layout of headless runs and tests.
class MonospaceTextLayout final : public TextLayout {
public:
    static constexpr float kAdvance = 0.5f;
    static constexpr float kLineHeight = 1.25f;

    float measure(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return fontSize * kLineHeight; }
};

/// The layout the labels of `engine` use; MonospaceTextLayout until a backend sets its own.
TextLayout& textLayout(Engine& engine);
/// `layout` must outlive its use by `engine`; null restores the monospace layout.
void setTextLayout(Engine& engine, TextLayout* layout);

/// Number of code points in UTF-8 text (continuation bytes are not counted).
std::size_t codePointCount(std::string_view text);

} // namespace engine::ui
