/*
 * Gives the parsers their bytes from memory or from a file descriptor behind one read and seek
 * interface, with StreamError for what goes wrong. Callers take a read of 0 bytes as the end. The
 * file stream keeps its own offset and measures it against a byte limit: open refuses a file that
 * is already too large, and read checks again because a pipe has no size beforehand and a file can
 * grow. readToEnd gathers what remains of a stream and picks its route by what the stream can tell
 * about itself.
 */
#include "subtitles/stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace subtitles {

// Starts at the current position, not at the beginning. Buffered bytes are copied at once, a known
// size is read into one allocation, and anything else grows chunk by chunk.
std::string readToEnd(Stream& stream) {
    std::string bytes;
    if (auto buffered = stream.bufferedRemainder()) {
        bytes.assign(*buffered);
        // Moves the stream to its end, as reading the bytes would have done.
        stream.seek(stream.position() + buffered->size());
        return bytes;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t used = 0;
    // A reported size of 0 goes to the chunk loop, because files such as those under /proc report
    // 0 and still yield bytes.
    if (const std::optional<std::uint64_t> left = stream.bytesLeft(); left && *left > 0) {
        // One allocation at the file's size. Grown by doubling, the text would pass through blocks of
        // up to its own size again, which the allocator may keep when they are freed.
        bytes.resize(static_cast<std::size_t>(*left));
        // `n` starts at 1 only to enter the loop. A read of 0 means the file shrank: with 1000
        // bytes expected and reads of 600, 300 and 0, the result is cut to 900.
        for (std::size_t n = 1; used < bytes.size() && n > 0; used += n) {
            n = stream.read(std::span<char>(bytes.data() + used, bytes.size() - used));
        }
        if (used < bytes.size()) {
            bytes.resize(used);
            return bytes;
        }
        // A file that grew since: the rest as any stream's.
        char probe[256];
        // A small stack buffer finds the end in the usual case without enlarging the string.
        const std::size_t n = stream.read(std::span<char>(probe, sizeof probe));
        if (n == 0) {
            return bytes;
        }
        bytes.append(probe, n);
        used += n;
    }
    for (;;) {
        bytes.resize(used + kChunk);
        const std::size_t n = stream.read(std::span<char>(bytes.data() + used, kChunk));
        used += n;
        if (n == 0) {
            break;
        }
    }
    bytes.resize(used);
    return bytes;
}

// MemoryStream

void MemoryStream::requireOpen() const {
    if (!m_open) {
        throw StreamError("Cannot access a closed stream.");
    }
}

// The position may lie past the end after a seek, so that is tested before the subtraction, which
// would wrap. With 10 bytes held and position 8, a buffer of 4 receives 2.
std::size_t MemoryStream::read(std::span<char> buffer) {
    requireOpen();
    if (m_position >= m_bytes.size()) {
        return 0;
    }
    const std::size_t n = std::min(buffer.size(), m_bytes.size() - m_position);
    std::memcpy(buffer.data(), m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

// A position past the end is accepted: read then returns 0, and write fills the gap.
void MemoryStream::seek(std::uint64_t position) {
    requireOpen();
    m_position = static_cast<std::size_t>(position);
}

std::uint64_t MemoryStream::position() const {
    requireOpen();
    return m_position;
}

// An empty view means nothing is left, while no value means the buffer cannot be used; readToEnd
// tells the two apart. The view points into m_bytes, so a later write can invalidate it.
std::optional<std::string_view> MemoryStream::bufferedRemainder() const {
    if (!m_open) {
        return std::nullopt;
    }
    if (m_position >= m_bytes.size()) {
        return std::string_view{};
    }
    return std::string_view(m_bytes).substr(m_position);
}

// Overwrites what lies under the position and appends the rest. With 10 bytes held and position 8,
// writing 5 replaces 2 and leaves 13 bytes, with the position at 13.
void MemoryStream::write(std::string_view bytes) {
    requireOpen();
    // Zero bytes fill the gap, which also keeps the subtraction below from wrapping.
    if (m_position > m_bytes.size()) {
        m_bytes.resize(m_position, '\0');
    }
    const std::size_t overlap = std::min(bytes.size(), m_bytes.size() - m_position);
    m_bytes.replace(m_position, overlap, bytes);
    m_position += bytes.size();
}

// FileStream

FileStream::FileStream(int fd, bool owned, std::uint64_t maxBytes, std::string name)
    : m_fd(fd), m_owned(owned), m_maxBytes(maxBytes), m_name(std::move(name)) {
    struct stat info {};
    m_seekable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lseek(fd, 0, SEEK_CUR) >= 0;
    if (m_seekable) {
        // The descriptor may arrive partly read, as redirected standard input can, so the count
        // begins at its real offset.
        m_offset = static_cast<std::uint64_t>(lseek(fd, 0, SEEK_CUR));
    }
}

namespace {

// Null means the file is accepted; otherwise the result is the reason put in the error message.
const char* notRegular(mode_t mode) {
    if (S_ISDIR(mode)) {
        return std::strerror(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a file";
    }
    return S_ISREG(mode) ? nullptr : "it is not a regular file";
}

} // namespace

// Whole multiples only: 10485760 gives "10 MiB", 1500 gives "1500 bytes".
std::string describeBytes(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    if (bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

FileStream FileStream::open(const std::string& path, std::uint64_t maxBytes) {
    // Non-blocking, so that a pipe nobody writes to cannot hold the opener; regular files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw StreamError("Cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    // fstat asks about the open descriptor, not the path, so the file checked is the file read.
    // The error text is taken before close can change errno.
    const char* refusal = fstat(fd, &info) != 0 ? std::strerror(errno) : notRegular(info.st_mode);
    if (refusal == nullptr && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        throw StreamError("Cannot open " + path + ": it is larger than " + describeBytes(maxBytes) +
                          ", the most a subtitle file may hold");
    }
    if (refusal != nullptr) {
        ::close(fd);
        throw StreamError("Cannot open " + path + ": " + refusal);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return FileStream(fd, true, maxBytes, path);
}

// Not owned, so destroying the stream leaves the process's standard input open.
FileStream FileStream::standardInput(std::uint64_t maxBytes) {
    return FileStream(STDIN_FILENO, false, maxBytes, "standard input");
}

// The source is left with -1, so its destructor closes nothing and its reads throw.
FileStream::FileStream(FileStream&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_owned(other.m_owned), m_seekable(other.m_seekable),
      m_maxBytes(other.m_maxBytes), m_offset(other.m_offset), m_name(std::move(other.m_name)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
    // Without this test, self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_owned && m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_owned = other.m_owned;
        m_seekable = other.m_seekable;
        m_maxBytes = other.m_maxBytes;
        m_offset = other.m_offset;
        m_name = std::move(other.m_name);
    }
    return *this;
}

FileStream::~FileStream() {
    if (m_owned && m_fd >= 0) {
        ::close(m_fd);
    }
}

std::size_t FileStream::read(std::span<char> buffer) {
    if (m_fd < 0) {
        throw StreamError("Cannot access a closed stream.");
    }
    // Once past the limit, reads keep failing until a seek goes back; the test also keeps the
    // subtraction below from wrapping.
    if (m_offset > m_maxBytes) {
        throw StreamError(m_name + " holds more than " + describeBytes(m_maxBytes) +
                          ", the most a subtitle file may hold");
    }
    // One byte more than the limit allows is asked for, so that a source of exactly the limit still
    // ends cleanly while one beyond it is caught without reading on.
    const std::uint64_t left = m_maxBytes - m_offset;
    // With a limit of 100, an offset of 90 and a buffer of 64, 11 bytes are asked for: getting 10
    // is fine, getting 11 throws. Since `left` is below the buffer size, the extra byte always
    // fits.
    const std::size_t wanted = left < buffer.size() ? static_cast<std::size_t>(left) + 1 : buffer.size();
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), wanted);
        if (n >= 0) {
            m_offset += static_cast<std::uint64_t>(n);
            if (m_offset > m_maxBytes) {
                throw StreamError(m_name + " holds more than " + describeBytes(m_maxBytes) +
                                  ", the most a subtitle file may hold");
            }
            return static_cast<std::size_t>(n);
        }
        // A read interrupted by a signal is simply repeated.
        if (errno != EINTR) {
            throw StreamError(std::string("Read failed: ") + std::strerror(errno));
        }
    }
}

void FileStream::seek(std::uint64_t position) {
    if (!m_seekable) {
        throw StreamError("Stream does not support seeking.");
    }
    if (lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0) {
        throw StreamError(std::string("Seek failed: ") + std::strerror(errno));
    }
    // The limit applies to the offset, not to the total ever read, so a rewound file can be read
    // in full again.
    m_offset = position;
}

std::uint64_t FileStream::position() const {
    if (!m_seekable) {
        throw StreamError("Stream does not support seeking.");
    }
    return static_cast<std::uint64_t>(lseek(m_fd, 0, SEEK_CUR));
}

// Only a snapshot, as the file can change afterwards; readToEnd copes with both shrinking and
// growth.
std::optional<std::uint64_t> FileStream::bytesLeft() const {
    struct stat info {};
    if (!m_seekable || fstat(m_fd, &info) != 0) {
        return std::nullopt;
    }
    const off_t at = lseek(m_fd, 0, SEEK_CUR);
    if (at < 0 || info.st_size < at) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size - at);
}

// ForwardOnlyStream

void ForwardOnlyStream::seek(std::uint64_t) {
    throw StreamError("Stream does not support seeking.");
}

std::uint64_t ForwardOnlyStream::position() const {
    throw StreamError("Stream does not support seeking.");
}

} // namespace subtitles
