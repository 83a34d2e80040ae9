#pragma once

// Lines in scripts written right to left or with joined letters: the bidi algorithm (FriBidi) gives the
// visual order of a line's runs, HarfBuzz the glyphs of each run and their places. Built only with
// MATINEE_TEXT_SHAPING; Font keeps every other line on its one-glyph-a-code-point path.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::gles {

/// Whether the line holds a code point of a right-to-left or joining script (Hebrew, Arabic and their
/// neighbours, their presentation forms, the right-to-left marks and embeddings). Text of ASCII bytes
/// only is answered without decoding.
bool needsShaping(std::string_view text);

/// One glyph of a shaped line, in visual order from the left.
struct ShapedGlyph {
    /// The face it comes from and its glyph index there.
    std::size_t face = 0;
    std::uint32_t index = 0;
    /// The first code point of its cluster, and that code point's first byte in the line.
    char32_t codePoint = 0;
    std::size_t byte = 0;
    /// Pen advance, and the glyph's shift from the pen (y up), em.
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

/// Shapes lines with a font's faces. Main thread only.
class LineShaper {
public:
    /// The faces must outlive the shaper.
    explicit LineShaper(const std::vector<FT_Face>& faces);
    ~LineShaper();
    LineShaper(const LineShaper&) = delete;
    LineShaper& operator=(const LineShaper&) = delete;

    /// The glyphs of one line of UTF-8 (ill-formed sequences read as U+FFFD, as Font reads them),
    /// left to right as drawn. The paragraph direction is that of the line's first strong character
    /// (left to right when it has none). `faceOf` names the face a code point is drawn from; marks
    /// and format characters stay with the face of the character before them, so that they shape
    /// with it. The result lives until the next call.
    const std::vector<ShapedGlyph>& shape(std::string_view line,
                                          const std::function<std::size_t(char32_t)>& faceOf);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::gles
