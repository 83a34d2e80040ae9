#include "engine/ui/text_layout.hpp"

#include "engine/engine.hpp"

namespace engine::ui {

namespace {

// An engine's choice of layout.
struct TextLayoutChoice {
    MonospaceTextLayout monospace;
    TextLayout* layout = &monospace;
};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// Byte length of the longest prefix of `word` (at least one code point) that fits in `maxWidth`.
std::size_t fittingPrefix(const TextLayout& layout, std::string_view word, float fontSize, float maxWidth) {
    std::size_t fits = 0;
    std::size_t end = 0;
    while (end < word.size()) {
        std::size_t next = end + 1;
        while (next < word.size() && isContinuation(static_cast<unsigned char>(word[next])))
            ++next;
        if (fits > 0 && layout.measure(word.substr(0, next), fontSize) > maxWidth)
            break;
        fits = next;
        end = next;
    }
    return fits;
}

} // namespace

TextLayout& textLayout(Engine& engine) {
    return *engine.service<TextLayoutChoice>().layout;
}

void setTextLayout(Engine& engine, TextLayout* layout) {
    TextLayoutChoice& choice = engine.service<TextLayoutChoice>();
    choice.layout = layout ? layout : &choice.monospace;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        n += !isContinuation(static_cast<unsigned char>(c));
    return n;
}

float MonospaceTextLayout::measure(std::string_view text, float fontSize) const {
    return static_cast<float>(codePointCount(text)) * fontSize * kAdvance;
}

std::vector<TextLine> TextLayout::breakLines(std::string_view text, float fontSize, float maxWidth) const {
    std::vector<TextLine> lines;
    if (text.empty())
        return lines;
    auto push = [&](std::string line) {
        const float width = measure(line, fontSize);
        lines.push_back({std::move(line), width});
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);

        std::string line;
        bool lineStarted = false;
        std::size_t wordStart = 0;
        while (wordStart <= paragraph.size()) {
            const std::size_t space = paragraph.find(' ', wordStart);
            const std::size_t wordEnd = space == std::string_view::npos ? paragraph.size() : space;
            std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
            wordStart = wordEnd + 1;

            if (lineStarted) {
                std::string candidate = line + ' ' + std::string(word);
                if (measure(candidate, fontSize) <= maxWidth) {
                    line = std::move(candidate);
                    continue;
                }
                push(std::move(line));
                line.clear();
            }
            // A word alone on its line; split it where even that overflows.
            while (!word.empty() && measure(word, fontSize) > maxWidth) {
                const std::size_t cut = fittingPrefix(*this, word, fontSize, maxWidth);
                if (cut == word.size())
                    break;
                push(std::string(word.substr(0, cut)));
                word.remove_prefix(cut);
            }
            line = std::string(word);
            lineStarted = true;
        }
        push(std::move(line));
        if (feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    return lines;
}

} // namespace engine::ui
