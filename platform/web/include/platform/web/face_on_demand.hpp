#pragma once

#include "engine/ui/text_layout.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

/// Code points U+first to U+last.
struct CodeRange {
    char32_t first = 0;
    char32_t last = 0;
};

/// A face the page's own (DejaVu Sans) lacks the scripts of, in a file of the site fetched when a text
/// needs it.
struct FaceOnDemand {
    std::string file;
    std::vector<CodeRange> ranges;
};

/// The site's faces on demand: Chinese and Japanese (CJK punctuation, kana, the unified and
/// compatibility ideographs, full-width forms), then Korean (the jamo and every Hangul syllable).
std::vector<FaceOnDemand> siteFacesOnDemand();

/// Whether UTF-8 `text` holds a code point of `ranges`. Ill-formed bytes hold none.
bool holdsCodePointOf(std::string_view text, const std::vector<CodeRange>& ranges);

/// Lays text out as its inner layout does and calls `needed` with the index of each face of `faces`
/// the first time a text given to it needs that face, once a face: a page fetches a face only when a
/// name or a cue in its script is about to be drawn, and a first visit does not pay for it. Every
/// label's text passes through its layout, so none is missed. Main thread only.
class FaceOnDemandLayout final : public engine::ui::TextLayout {
public:
    /// `inner` must outlive its use here.
    FaceOnDemandLayout(const engine::ui::TextLayout& inner, std::vector<FaceOnDemand> faces,
                       std::function<void(std::size_t face)> needed);

    float measure(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return m_inner->lineHeight(fontSize); }
    void extend(engine::ui::LinePen& pen, std::string_view character, float fontSize) const override;

    /// Lays out with `inner` from now on (a font with the faces come so far).
    void setInner(const engine::ui::TextLayout& inner) { m_inner = &inner; }
    /// Calls `needed` again at the next text that needs `face` (after a fetch that came to nothing).
    void askAgain(std::size_t face);

private:
    void watch(std::string_view text) const;

    const engine::ui::TextLayout* m_inner;
    std::vector<FaceOnDemand> m_faces;
    std::function<void(std::size_t face)> m_needed;
    mutable std::vector<bool> m_asked;
};

} // namespace platform::web
