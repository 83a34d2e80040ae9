#pragma once

#include "engine/math.hpp"

#include <cstddef>
#include <cstdint>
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

/// A line being set one character at a time by TextLayout::extend().
struct LinePen {
    /// Advance width of the characters set so far, canvas units.
    float width = 0.0f;
    /// Code points set so far.
    std::size_t codePoints = 0;
    /// What the layout keeps of the last character set (a glyph for kerning); 0 at a line's start.
    std::uint32_t previous = 0;
};

/// Measures and breaks text for the labels. The platform backend implements it with its fonts; the
/// default is MonospaceTextLayout. Units are canvas units, `fontSize` the height of an em.
/// Main thread only.
class TextLayout {
public:
    static constexpr float kNoWrap = std::numeric_limits<float>::infinity();
    static constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();
    /// U+2026, which ends the last line kept by breakLines() when it drops lines.
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

    virtual ~TextLayout() = default;
    /// Advance width of `text` set on one line.
    virtual float measure(std::string_view text, float fontSize) const = 0;
    /// Distance between baselines of consecutive lines.
    virtual float lineHeight(float fontSize) const = 0;
    /// Sets `character` (the bytes of one code point: a byte and the continuation bytes after it, not
    /// necessarily valid UTF-8) at the end of the line `pen` holds. Setting a line's characters in turn
    /// on a fresh pen must leave measure() of the line in `pen.width`, to the last bit: breakLines()
    /// measures with it, at one call a character, rather than measuring ever longer lines. The default
    /// adds measure() of the character alone, which suits a layout without kerning.
    virtual void extend(LinePen& pen, std::string_view character, float fontSize) const;

    /// Breaks at every line feed and, where a line is wider than `maxWidth`, before the word that
    /// overflows; a single word wider than `maxWidth` is broken between characters. Spaces at a soft
    /// break are dropped. An empty text gives no lines. When the text makes more than `maxLines` lines,
    /// only the first `maxLines` are given, the last of them cut to end in kEllipsis within `maxWidth`.
    /// Takes time linear in the text's length; with `maxLines`, little more than the lines kept need.
    std::vector<TextLine> breakLines(std::string_view text, float fontSize, float maxWidth,
                                     std::size_t maxLines = kAllLines) const;
};

/// Every code point advances by kAdvance em and lines are kLineHeight em apart: the deterministic
/// layout of headless runs and tests.
class MonospaceTextLayout final : public TextLayout {
public:
    static constexpr float kAdvance = 0.5f;
    static constexpr float kLineHeight = 1.25f;

    float measure(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return fontSize * kLineHeight; }
    void extend(LinePen& pen, std::string_view character, float fontSize) const override;
};

/// The layout the labels of `engine` use; MonospaceTextLayout until a backend sets its own.
TextLayout& textLayout(Engine& engine);
/// `layout` must outlive its use by `engine`; null restores the monospace layout.
void setTextLayout(Engine& engine, TextLayout* layout);
/// Changes at every setTextLayout() on `engine`: text laid out before is laid out again even when the
/// new layout sits at the address of the old.
std::uint64_t textLayoutRevision(Engine& engine);

/// Number of code points in UTF-8 text (continuation bytes are not counted).
std::size_t codePointCount(std::string_view text);

} // namespace engine::ui
