#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace subtitles {

/// Raised by the XML parsers when the stream is not well-formed XML (or uses a namespace prefix it
/// never declares). Carries the reader's description and the byte offset, in the document as
/// decoded to UTF-8, where reading stopped.
class XmlError : public std::runtime_error {
public:
    XmlError(const std::string& description, std::ptrdiff_t offset)
        : std::runtime_error(description + " at offset " + std::to_string(offset)), m_offset(offset) {}

    /// Byte offset of the fault in the decoded document.
    std::ptrdiff_t offset() const { return m_offset; }

private:
    std::ptrdiff_t m_offset;
};

} // namespace subtitles
