// PNG files from RGBA pixels, through stb_image_write (its implementation is in Debian's libstb).

#include "platform/gles/renderer.hpp"

#include <stb_image_write.h>

#include <cstdio>
#include <sys/stat.h>

namespace platform::gles {

namespace {

void appendBytes(void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

// Every step checked: the write, the flush and the close each report a full disk in their turn. What
// was written of a regular file goes again; a device or a pipe is no file of ours to remove.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    struct stat info {};
    const bool regular = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written && regular)
        std::remove(path.c_str());
    return written;
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4)
        return false;
    // Made in memory, since stb's own file writer drops the results of its writes.
    std::vector<unsigned char> encoded;
    if (stbi_write_png_to_func(appendBytes, &encoded, width, height, 4, rgba.data(), width * 4) == 0)
        return false;
    return writeFile(path, encoded);
}

} // namespace platform::gles
