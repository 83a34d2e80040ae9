#include "engine/ui/text_layout.hpp"

#include "engine/engine.hpp"

namespace engine::ui {

namespace {

// An engine's choice of layout.
struct TextLayoutChoice {
    MonospaceTextLayout monospace;
    TextLayout* layout = &monospace;
    std::uint64_t revision = 0;
};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// End of the character that starts at `pos`: its first byte and the continuation bytes after it.
std::size_t characterEnd(std::string_view text, std::size_t pos) {
    std::size_t next = pos + 1;
    while (next < text.size() && isContinuation(static_cast<unsigned char>(text[next])))
        ++next;
    return next;
}

// Greedy line breaking with a running width per line. Every character is set at most twice (once
// trying its word on the current line, once on a line of its own), and every line is measured once
// for its width. The cuts are those of measuring each candidate line whole, as long as a line does not
// get narrower when it grows (what kerning does to real text is far too small for that): so a word
// stops being tried on a line at its first character past the width.
class LineBreaker {
public:
    LineBreaker(const TextLayout& layout, float fontSize, float maxWidth, std::size_t maxLines,
                std::vector<TextLine>& lines)
        : m_layout(layout), m_fontSize(fontSize), m_maxWidth(maxWidth), m_maxLines(maxLines), m_lines(lines) {
    }

    // False once the lines past maxLines are reached: there is no need to break any further.
    bool paragraph(std::string_view text) {
        bool lineStarted = false;
        std::size_t lineStart = 0;
        std::size_t lineEnd = 0;
        LinePen pen;
        std::size_t wordStart = 0;
        while (wordStart <= text.size()) {
            const std::size_t space = text.find(' ', wordStart);
            const std::size_t wordEnd = space == std::string_view::npos ? text.size() : space;

            if (lineStarted) {
                LinePen candidate = pen;
                m_layout.extend(candidate, text.substr(lineEnd, 1), m_fontSize);
                if (candidate.width <= m_maxWidth && fitsWith(candidate, text, wordStart, wordEnd)) {
                    pen = candidate;
                    lineEnd = wordEnd;
                    wordStart = wordEnd + 1;
                    continue;
                }
                if (!push(text.substr(lineStart, lineEnd - lineStart)))
                    return false;
            }
            // The word alone on its line, cut before each character that takes it past the width.
            lineStart = wordStart;
            pen = LinePen{};
            for (std::size_t pos = wordStart; pos < wordEnd;) {
                const std::size_t next = characterEnd(text, pos);
                const std::string_view character = text.substr(pos, next - pos);
                m_layout.extend(pen, character, m_fontSize);
                if (pos > lineStart && pen.width > m_maxWidth) {
                    if (!push(text.substr(lineStart, pos - lineStart)))
                        return false;
                    lineStart = pos;
                    pen = LinePen{};
                    m_layout.extend(pen, character, m_fontSize);
                }
                pos = next;
            }
            lineEnd = wordEnd;
            lineStarted = true;
            wordStart = wordEnd + 1;
        }
        return push(text.substr(lineStart, lineEnd - lineStart));
    }

private:
    // Sets text[begin, end) on the line; false as soon as that takes it past the width.
    bool fitsWith(LinePen& pen, std::string_view text, std::size_t begin, std::size_t end) const {
        for (std::size_t pos = begin; pos < end;) {
            const std::size_t next = characterEnd(text, pos);
            m_layout.extend(pen, text.substr(pos, next - pos), m_fontSize);
            if (pen.width > m_maxWidth)
                return false;
            pos = next;
        }
        return true;
    }

    bool push(std::string_view line) {
        if (m_lines.size() == m_maxLines) {
            ellipsize();
            return false;
        }
        m_lines.push_back({std::string(line), m_layout.measure(line, m_fontSize)});
        return true;
    }

    // The last line kept, cut after its last character that leaves room for the ellipsis (none when
    // even the ellipsis alone overflows), spaces at the cut dropped.
    void ellipsize() {
        if (m_lines.empty())
            return;
        TextLine& last = m_lines.back();
        const std::string_view text = last.text;
        std::size_t keep = 0;
        LinePen pen;
        for (std::size_t pos = 0;;) {
            LinePen ended = pen;
            m_layout.extend(ended, TextLayout::kEllipsis, m_fontSize);
            if (ended.width <= m_maxWidth)
                keep = pos;
            if (pos == text.size())
                break;
            const std::size_t next = characterEnd(text, pos);
            m_layout.extend(pen, text.substr(pos, next - pos), m_fontSize);
            pos = next;
        }
        while (keep > 0 && text[keep - 1] == ' ')
            --keep;
        last.text.resize(keep);
        last.text += TextLayout::kEllipsis;
        last.width = m_layout.measure(last.text, m_fontSize);
    }

    const TextLayout& m_layout;
    float m_fontSize;
    float m_maxWidth;
    std::size_t m_maxLines;
    std::vector<TextLine>& m_lines;
};

} // namespace

TextLayout& textLayout(Engine& engine) {
    return *engine.service<TextLayoutChoice>().layout;
}

void setTextLayout(Engine& engine, TextLayout* layout) {
    TextLayoutChoice& choice = engine.service<TextLayoutChoice>();
    choice.layout = layout ? layout : &choice.monospace;
    ++choice.revision;
}

std::uint64_t textLayoutRevision(Engine& engine) {
    return engine.service<TextLayoutChoice>().revision;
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

void MonospaceTextLayout::extend(LinePen& pen, std::string_view character, float fontSize) const {
    pen.codePoints += codePointCount(character);
    pen.width = static_cast<float>(pen.codePoints) * fontSize * kAdvance;
}

void TextLayout::extend(LinePen& pen, std::string_view character, float fontSize) const {
    pen.width += measure(character, fontSize);
    pen.codePoints += 1;
}

std::vector<TextLine> TextLayout::breakLines(std::string_view text, float fontSize, float maxWidth,
                                             std::size_t maxLines) const {
    std::vector<TextLine> lines;
    if (text.empty() || maxLines == 0)
        return lines;
    LineBreaker breaker(*this, fontSize, maxWidth, maxLines, lines);
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        if (!breaker.paragraph(paragraph) || feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    return lines;
}

} // namespace engine::ui
