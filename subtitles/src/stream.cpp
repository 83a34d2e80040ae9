#include "subtitles/stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace subtitles {

std::string readToEnd(Stream& stream) {
    std::string bytes;
    if (auto buffered = stream.bufferedRemainder()) {
        bytes.assign(*buffered);
        stream.seek(stream.position() + buffered->size());
        return bytes;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t used = 0;
    if (const std::optional<std::uint64_t> left = stream.bytesLeft(); left && *left > 0) {
        // One allocation at the file's size. Grown by doubling, the text would pass through blocks of
        // up to its own size again, which the allocator may keep when they are freed.
        bytes.resize(static_cast<std::size_t>(*left));
        for (std::size_t n = 1; used < bytes.size() && n > 0; used += n) {
            n = stream.read(std::span<char>(bytes.data() + used, bytes.size() - used));
        }
        if (used < bytes.size()) {
            bytes.resize(used);
            return bytes;
        }
        // A file that grew since: the rest as any stream's.
        char probe[256];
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

void MemoryStream::seek(std::uint64_t position) {
    requireOpen();
    m_position = static_cast<std::size_t>(position);
}

std::uint64_t MemoryStream::position() const {
    requireOpen();
    return m_position;
}

std::optional<std::string_view> MemoryStream::bufferedRemainder() const {
    if (!m_open) {
        return std::nullopt;
    }
    if (m_position >= m_bytes.size()) {
        return std::string_view{};
    }
    return std::string_view(m_bytes).substr(m_position);
}

void MemoryStream::write(std::string_view bytes) {
    requireOpen();
    if (m_position > m_bytes.size()) {
        m_bytes.resize(m_position, '\0');
    }
    const std::size_t overlap = std::min(bytes.size(), m_bytes.size() - m_position);
    m_bytes.replace(m_position, overlap, bytes);
    m_position += bytes.size();
}

// FileStream

FileStream::FileStream(int fd, bool owned) : m_fd(fd), m_owned(owned) {
    struct stat info {};
    m_seekable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lseek(fd, 0, SEEK_CUR) >= 0;
}

FileStream FileStream::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw StreamError("Cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw StreamError("Cannot open " + path + ": " + std::strerror(EISDIR));
    }
    return FileStream(fd, true);
}

FileStream FileStream::standardInput() {
    return FileStream(STDIN_FILENO, false);
}

FileStream::FileStream(FileStream&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_owned(other.m_owned), m_seekable(other.m_seekable) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
    if (this != &other) {
        if (m_owned && m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_owned = other.m_owned;
        m_seekable = other.m_seekable;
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
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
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
}

std::uint64_t FileStream::position() const {
    if (!m_seekable) {
        throw StreamError("Stream does not support seeking.");
    }
    return static_cast<std::uint64_t>(lseek(m_fd, 0, SEEK_CUR));
}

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
