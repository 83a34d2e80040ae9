#pragma once

// Small helpers the package's tests share.

#include "subtitles/encoding.hpp"
#include "subtitles/stream.hpp"
#include "subtitles/subtitle_item.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace subtitles::test {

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

/// Seeks but cannot be read, as a stream whose reading side has been shut would.
class UnreadableStream final : public Stream {
public:
    bool canRead() const override { return false; }
    bool canSeek() const override { return true; }
    std::size_t read(std::span<char>) override { return 0; }
    void seek(std::uint64_t) override {}
    std::uint64_t position() const override { return 0; }
};

SubtitleItem cue(std::int32_t start, std::int32_t end, std::vector<std::string> lines);

/// Bytes that are not subtitles at all, or subtitles in damaged form: every one must parse or fail
/// with one of the parser's own messages, never crash, and stay linear (the 50 MB line).
struct BadInput {
    std::string name;
    std::string bytes;
    Encoding encoding = Encoding::Utf8;
};

/// The damaged forms of `valid`, and a 50 MB line made of `longLinePrefix` then `longLineUnit`s.
std::vector<BadInput> badInputs(std::string_view valid, std::string_view longLinePrefix,
                                std::string_view longLineUnit);

/// UTF-8 text as UTF-16 LE behind a byte-order mark.
std::string utf16LittleEndian(std::string_view utf8);

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes);

/// UTF-8 text re-encoded as UTF-16 (either byte order), optionally behind a byte-order mark.
std::string toUtf16(std::u16string_view text, bool bigEndian, bool withMark);
/// UTF-32 (either byte order), optionally behind a byte-order mark.
std::string toUtf32(std::u32string_view text, bool bigEndian, bool withMark);

} // namespace subtitles::test
