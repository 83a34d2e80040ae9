#pragma once

#include <string>
#include <string_view>

namespace engine::ui {
class TextLabel;
class TextLayout;
}

namespace app {

// Names from outside (file names, paths) are any bytes but the labels take UTF-8, and a long name
// would spill over its neighbours. These make such a name fit for a label; the name itself, which the
// app opens and stores, is never changed.

/// `bytes` as valid UTF-8: each invalid part (one U+FFFD per maximal invalid subpart, so a bad byte
/// never swallows the text after it) and each control character (C0, DEL, C1) becomes U+FFFD.
std::string displayText(std::string_view bytes);

/// Where fitText takes characters out.
enum class Elide {
    /// Keeps the beginning and the end (a file name and its extension).
    Middle,
    /// Keeps the end (a path's last folders and its file name).
    Start,
};

/// `text` (valid UTF-8) whole when it is at most `width` canvas units wide at `fontSize` in `layout`
/// (the labels' text layout); else as many of its characters as fit with an ellipsis in place of the
/// rest.
std::string fitText(const engine::ui::TextLayout& layout, std::string_view text, float fontSize, float width,
                    Elide where);

/// Puts `bytes` on `label` as displayText; a label that keeps to one line (no wrap) gets it cut to its
/// rectangle's width as well.
void showName(engine::ui::TextLabel& label, std::string_view bytes, Elide where);

} // namespace app
