/*
 * Splits text at line feeds, then fills lines greedily word by word, cutting a word only when it
 * is too wide for a line of its own. Each finished line is stored with its measured width.
 */
#pragma once

// Line breaking the plain way, measuring every candidate line whole: quadratic in a word's length, so
// only for checking that TextLayout::breakLines() cuts where this does.

#include "engine/ui/text_layout.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui::testing {

// Empty text gives no lines, but an empty paragraph gives one empty line: "a\n" yields "a" and "".
inline std::vector<TextLine> wholeLineBreaks(const TextLayout& layout, std::string_view text, float fontSize,
                                             float maxWidth) {
    // UTF-8 bytes after the first of a character have the form 10xxxxxx; cuts must not fall before
    // one.
    const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; };
    std::vector<TextLine> lines;
    if (text.empty())
        return lines;
    const auto push = [&](std::string line) {
        // Measured before the move below, which gives the text away.
        const float width = layout.measure(line, fontSize);
        lines.push_back({std::move(line), width});
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        std::string line;
        // Separate from line.empty(), because a leading space makes an empty first word: " a" must
        // keep its space.
        bool lineStarted = false;
        std::size_t wordStart = 0;
        // The <= lets an empty paragraph or a trailing space produce a last, empty word.
        while (wordStart <= paragraph.size()) {
            const std::size_t space = paragraph.find(' ', wordStart);
            const std::size_t wordEnd = space == std::string_view::npos ? paragraph.size() : space;
            std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
            wordStart = wordEnd + 1;
            if (lineStarted) {
                std::string candidate = line + ' ' + std::string(word);
                if (layout.measure(candidate, fontSize) <= maxWidth) {
                    line = std::move(candidate);
                    continue;
                }
                // The space at the break is dropped from both lines.
                push(std::move(line));
            }
            while (!word.empty() && layout.measure(word, fontSize) > maxWidth) {
                // The longest prefix of at least one character that fits.
                std::size_t fits = 0;
                for (std::size_t end = 0; end < word.size();) {
                    std::size_t next = end + 1;
                    while (next < word.size() && isContinuation(word[next]))
                        ++next;
                    // The first character is taken even if too wide, so the loop always advances.
                    if (fits > 0 && layout.measure(word.substr(0, next), fontSize) > maxWidth)
                        break;
                    fits = end = next;
                }
                // What is left stays the open line, so following words may still join it.
                if (fits == word.size())
                    break;
                push(std::string(word.substr(0, fits)));
                word.remove_prefix(fits);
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

} // namespace engine::ui::testing
