// Text layout: any bytes at any width break where measuring every candidate line whole breaks them,
// with work linear in the text, and a bound on the lines keeps the first of them, the last cut to end in
// an ellipsis. The first byte gives the width (0: no wrap), the second the bound, the rest is the text.
#include "engine/ui/text_layout.hpp"
#include "whole_line_breaks.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine::ui;

constexpr float kFontSize = 10.0f;
// Past this the plain breaker, quadratic in a word, is too slow to run on every input.
constexpr std::size_t kCheckedAgainstWholeLines = 2048;

// Widths from the bytes with kerning between neighbours (never enough to make a line narrower), set in
// the same float steps whole or a character at a time; counts the bytes it sets.
class KerningLayout final : public TextLayout {
public:
    float measure(std::string_view text, float fontSize) const override {
        LinePen pen;
        set(pen, text, fontSize);
        return pen.width;
    }
    float lineHeight(float fontSize) const override { return fontSize; }
    void extend(LinePen& pen, std::string_view character, float fontSize) const override {
        set(pen, character, fontSize);
        ++pen.codePoints;
    }

    mutable std::size_t work = 0;

private:
    void set(LinePen& pen, std::string_view bytes, float fontSize) const {
        for (const char c : bytes) {
            const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(c));
            const float kern =
                pen.previous != 0 ? static_cast<float>(((pen.previous - 1) ^ byte) % 3) * 0.25f - 0.25f : 0.0f;
            pen.width += (1.0f + static_cast<float>(byte % 7) + kern) * fontSize;
            pen.previous = byte + 1;
            ++work;
        }
    }
};

// Monospace widths through the default running width (measuring each character alone).
class SummingLayout final : public TextLayout {
public:
    float measure(std::string_view text, float fontSize) const override {
        const std::size_t n = codePointCount(text);
        work += n;
        return static_cast<float>(n) * fontSize * 0.5f;
    }
    float lineHeight(float fontSize) const override { return fontSize; }

    mutable std::size_t work = 0;
};

void check(bool holds) {
    if (!holds)
        __builtin_trap();
}

bool sameLines(const std::vector<TextLine>& a, const std::vector<TextLine>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].width != b[i].width)
            return false;
    return true;
}

void checkBounded(const TextLayout& layout, std::string_view text, float maxWidth, std::size_t maxLines,
                  const std::vector<TextLine>& all) {
    const std::vector<TextLine> kept = layout.breakLines(text, kFontSize, maxWidth, maxLines);
    if (all.size() <= maxLines) {
        check(sameLines(kept, all));
        return;
    }
    check(kept.size() == maxLines);
    for (std::size_t i = 0; i + 1 < maxLines; ++i)
        check(kept[i].text == all[i].text && kept[i].width == all[i].width);
    const std::string& last = kept.back().text;
    check(last.size() >= TextLayout::kEllipsis.size() &&
          std::string_view(last).substr(last.size() - TextLayout::kEllipsis.size()) == TextLayout::kEllipsis);
    const std::string_view cut = std::string_view(last).substr(0, last.size() - TextLayout::kEllipsis.size());
    check(all[maxLines - 1].text.compare(0, cut.size(), cut) == 0);
    check(kept.back().width == layout.measure(last, kFontSize));
    check(kept.back().width <= maxWidth || cut.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const float maxWidth = data[0] == 0 ? TextLayout::kNoWrap : static_cast<float>(data[0]) * 2.5f;
    const std::size_t maxLines = data[1] % 8 + 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const MonospaceTextLayout monospace;
    const KerningLayout kerning;
    const SummingLayout summing;
    for (const TextLayout* layout : {static_cast<const TextLayout*>(&monospace),
                                     static_cast<const TextLayout*>(&kerning),
                                     static_cast<const TextLayout*>(&summing)}) {
        kerning.work = summing.work = 0;
        const std::vector<TextLine> lines = layout->breakLines(text, kFontSize, maxWidth);
        // Each byte is set at most twice and measured once with its line, and the lines cut from one
        // word set a character again each.
        check(kerning.work <= 4 * text.size() + 16 && summing.work <= 4 * text.size() + 16);
        if (text.size() <= kCheckedAgainstWholeLines)
            check(sameLines(lines, testing::wholeLineBreaks(*layout, text, kFontSize, maxWidth)));
        checkBounded(*layout, text, maxWidth, maxLines, lines);
    }
    return 0;
}
