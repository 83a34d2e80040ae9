#include "subtitles/line_reader.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace subtitles {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Nonzero when some byte of `word` equals the byte `kOnes * b` stands for (the classic SWAR zero-byte
// test; exact for the lowest matching byte, which is all the scan uses).
constexpr std::uint64_t hasByte(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return (x - kOnes) & ~x & kHighs;
}

// Offset of the first CR or LF at or after `from`, or the text's size. Subtitle lines are short, so
// one pass eight bytes at a time beats a memchr call per line and per character.
std::size_t findLineEnd(std::string_view text, std::size_t from) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        const std::uint64_t hits = hasByte(word, kOnes * '\r') | hasByte(word, kOnes * '\n');
        if (hits) {
            // Little-endian: the lowest set high bit marks the first hit.
            if constexpr (std::endian::native == std::endian::little) {
                return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            }
            break;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            return i;
        }
    }
    return n;
}

} // namespace

std::optional<std::string_view> LineSplitter::next() {
    if (m_position >= m_text.size()) {
        return std::nullopt;
    }
    const std::size_t end = findLineEnd(m_text, m_position);
    const std::string_view line = m_text.substr(m_position, end - m_position);
    if (end == m_text.size()) {
        m_position = end;
    } else if (m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n') {
        m_position = end + 2;
    } else {
        m_position = end + 1;
    }
    return line;
}

LineReader::LineReader(Stream& stream, Encoding encoding) : m_lines(std::string_view{}) {
    if (auto buffered = stream.bufferedRemainder()) {
        // The stream's own bytes outlive this reader for the length of a parse.
        m_decoded = decodeText(*buffered, encoding);
        stream.seek(stream.position() + buffered->size());
    } else {
        m_bytes = readToEnd(stream);
        m_decoded = decodeText(m_bytes, encoding);
    }
    m_lines = LineSplitter(m_decoded.text);
}

} // namespace subtitles
