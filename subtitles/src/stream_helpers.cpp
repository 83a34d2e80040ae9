/*
 * Drains a stream in pieces of up to 1024 bytes into memory; the copy is left at its end, so
 * callers rewind before reading.
 */
#include "subtitles/stream_helpers.hpp"

#include <array>

namespace subtitles {

MemoryStream StreamHelpers::copyStream(Stream& inputStream) {
    MemoryStream copy;
    std::array<char, 1024> chunk;
    for (;;) {
        const std::size_t n = inputStream.read(chunk);
        if (n == 0) {
            break;
        }
        copy.write(std::string_view(chunk.data(), n));
        if (!inputStream.canRead()) {
            break;
        }
    }
    return copy;
}

} // namespace subtitles
