#include "subtitles/line_reader.hpp"

#include <cstring>

namespace subtitles {

namespace {

std::size_t findByte(std::string_view text, char byte, std::size_t from) {
    if (from >= text.size()) {
        return text.size();
    }
    const void* hit = std::memchr(text.data() + from, byte, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

} // namespace

std::optional<std::string_view> LineSplitter::next() {
    if (m_position >= m_text.size()) {
        return std::nullopt;
    }
    if (m_position == 0 || m_nextCr < m_position) {
        m_nextCr = findByte(m_text, '\r', m_position);
    }
    if (m_position == 0 || m_nextLf < m_position) {
        m_nextLf = findByte(m_text, '\n', m_position);
    }
    const std::size_t end = m_nextCr < m_nextLf ? m_nextCr : m_nextLf;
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
