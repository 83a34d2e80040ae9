#pragma once

#include "subtitles/encoding.hpp"
#include "subtitles/stream.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace subtitles {

/// Splits text into lines: a line ends at CR, at LF, or at CR directly followed by LF, and the
/// ending is not part of the line. Text after the last ending is a last line; empty text has none.
/// Returned views point into the text given at construction.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : m_text(text) {}

    /// The next line, or nothing when the text is used up.
    std::optional<std::string_view> next();

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

/// The line reader the line-based parsers share: reads the rest of a stream, decodes it (byte-order
/// mark, else the given encoding) and hands out its lines. Does not close the stream.
class LineReader {
public:
    LineReader(Stream& stream, Encoding encoding);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next line, or nothing when no line is left. Views stay valid for the reader's lifetime.
    std::optional<std::string_view> readLine() { return m_lines.next(); }
    /// The whole decoded text.
    std::string_view text() const { return m_decoded.text; }

private:
    std::string m_bytes;
    DecodedText m_decoded;
    LineSplitter m_lines;
};

} // namespace subtitles
