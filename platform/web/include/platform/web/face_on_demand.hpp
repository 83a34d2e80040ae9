#pragma once

#include "engine/ui/text_layout.hpp"

#include <functional>
#include <string_view>

namespace platform::web {

/// Whether UTF-8 `text` holds a code point the page's own face (DejaVu Sans) lacks and its fallback
/// face has: CJK punctuation, kana, the unified and compatibility ideographs, full-width forms.
bool needsFallbackFace(std::string_view text);

/// Lays text out as `inner` does and calls `needed` with the first text given to it that needs the
/// fallback face, once: a page fetches that face only when a name or a cue in Chinese or Japanese is
/// about to be drawn, and a first visit does not pay for it. Every label's text passes through its
/// layout, so none is missed. `inner` must outlive it. Main thread only.
class FaceOnDemandLayout final : public engine::ui::TextLayout {
public:
    FaceOnDemandLayout(const engine::ui::TextLayout& inner, std::function<void(std::string_view text)> needed);

    float measure(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return m_inner->lineHeight(fontSize); }
    void extend(engine::ui::LinePen& pen, std::string_view character, float fontSize) const override;

    /// Calls `needed` again at the next text that needs the face (after a fetch that came to nothing).
    void askAgain() { m_asked = false; }

private:
    void watch(std::string_view text) const;

    const engine::ui::TextLayout* m_inner;
    std::function<void(std::string_view text)> m_needed;
    mutable bool m_asked = false;
};

} // namespace platform::web
