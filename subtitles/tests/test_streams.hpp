#pragma once

// Small helpers the package's tests share.

#include "subtitles/stream.hpp"

#include <cstdint>
#include <string>

namespace subtitles::testing {

/// A readable stream that cannot seek, over bytes it owns.
class PipeStream final : public Stream {
public:
    explicit PipeStream(std::string bytes) : m_memory(std::move(bytes)) {}
    bool canRead() const override { return m_memory.canRead(); }
    bool canSeek() const override { return false; }
    std::size_t read(std::span<char> buffer) override {
        ++reads;
        return m_memory.read(buffer);
    }
    void seek(std::uint64_t) override { throw StreamError("Stream does not support seeking."); }
    std::uint64_t position() const override { throw StreamError("Stream does not support seeking."); }

    int reads = 0;

private:
    MemoryStream m_memory;
};

/// UTF-8 text re-encoded as UTF-16 (either byte order), optionally behind a byte-order mark.
std::string toUtf16(std::u16string_view text, bool bigEndian, bool withMark);
/// UTF-32 (either byte order), optionally behind a byte-order mark.
std::string toUtf32(std::u32string_view text, bool bigEndian, bool withMark);

} // namespace subtitles::testing
