#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace subtitles {

/// Raised by a stream operation the stream does not support (seeking a forward-only stream),
/// or by an input/output error of the underlying file.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A byte stream that knows whether it can be read and whether it can seek. The subtitle parsers and
/// the dispatcher decide what to do from those two facts, so every stream answers them truthfully.
/// Streams are used from one thread at a time.
class Stream {
public:
    virtual ~Stream() = default;

    /// False once the stream is closed.
    virtual bool canRead() const = 0;
    /// True when `seek` and `position` are meaningful.
    virtual bool canSeek() const = 0;
    /// Reads up to `buffer.size()` bytes at the current position; 0 means the end was reached.
    virtual std::size_t read(std::span<char> buffer) = 0;
    /// Moves to an absolute byte offset; a position past the end reads nothing. Throws `StreamError`
    /// when the stream cannot seek.
    virtual void seek(std::uint64_t position) = 0;
    /// Current byte offset from the start. Throws `StreamError` when the stream cannot seek.
    virtual std::uint64_t position() const = 0;

    /// The bytes from the current position to the end, when the stream already holds them in
    /// memory; valid until the stream is next written, moved or destroyed. Lets readers skip a copy.
    virtual std::optional<std::string_view> bufferedRemainder() const { return std::nullopt; }
    /// How many bytes are left from the current position, where the stream knows; a guide for
    /// sizing a buffer, not a promise (a file may still grow).
    virtual std::optional<std::uint64_t> bytesLeft() const { return std::nullopt; }
};

/// Reads every byte from the current position to the end.
std::string readToEnd(Stream& stream);

/// A readable, writable, seekable stream over bytes it owns.
class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool canRead() const override { return m_open; }
    bool canSeek() const override { return m_open; }
    std::size_t read(std::span<char> buffer) override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::optional<std::string_view> bufferedRemainder() const override;

    /// Writes at the current position, growing the stream as needed.
    void write(std::string_view bytes);
    /// All bytes of the stream, whatever the position.
    const std::string& bytes() const { return m_bytes; }
    /// After closing, the stream can neither read nor seek.
    void close() { m_open = false; }

private:
    void requireOpen() const;

    std::string m_bytes;
    std::size_t m_position = 0;
    bool m_open = true;
};

/// The most bytes a subtitle file is read for by default: far above any film's subtitles (a feature's
/// SubRip file is some 100 KiB), far below what an endless source would take before memory runs out.
inline constexpr std::uint64_t kMaxSubtitleFileBytes = std::uint64_t{64} << 20;

/// A stream over an open file descriptor's file: seekable when the file is (a regular file, not a pipe).
/// It reads at most `maxBytes` bytes from the start: a read that would go past them throws `StreamError`.
class FileStream final : public Stream {
public:
    /// Opens `path` for reading. Throws `StreamError` with the reason when it cannot, when it is not a
    /// regular file (a folder, a pipe, a device: an endless source or one that blocks the opener) or
    /// when it is larger than `maxBytes`.
    static FileStream open(const std::string& path, std::uint64_t maxBytes = kMaxSubtitleFileBytes);
    /// Reads standard input without owning it.
    static FileStream standardInput(std::uint64_t maxBytes = kMaxSubtitleFileBytes);

    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    ~FileStream() override;

    bool canRead() const override { return m_fd >= 0; }
    bool canSeek() const override { return m_seekable; }
    std::size_t read(std::span<char> buffer) override;
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;
    std::optional<std::uint64_t> bytesLeft() const override;

private:
    FileStream(int fd, bool owned, std::uint64_t maxBytes, std::string name);

    int m_fd = -1;
    bool m_owned = false;
    bool m_seekable = false;
    std::uint64_t m_maxBytes = kMaxSubtitleFileBytes;
    /// Offset from the start: bytes read so far on a stream that cannot seek.
    std::uint64_t m_offset = 0;
    std::string m_name;
};

/// "64 MiB": a byte limit as people read it.
std::string describeBytes(std::uint64_t bytes);

/// Presents another stream as readable but not seekable, as a pipe or a network body would be.
/// Does not own the wrapped stream.
class ForwardOnlyStream final : public Stream {
public:
    explicit ForwardOnlyStream(Stream& inner) : m_inner(inner) {}

    bool canRead() const override { return m_inner.canRead(); }
    bool canSeek() const override { return false; }
    std::size_t read(std::span<char> buffer) override { return m_inner.read(buffer); }
    void seek(std::uint64_t position) override;
    std::uint64_t position() const override;

private:
    Stream& m_inner;
};

} // namespace subtitles
