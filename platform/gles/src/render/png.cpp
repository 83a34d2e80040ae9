// PNG files from RGBA pixels, through stb_image_write (its implementation is in Debian's libstb).

#include "platform/gles/renderer.hpp"

#include <stb_image_write.h>

namespace platform::gles {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace platform::gles
