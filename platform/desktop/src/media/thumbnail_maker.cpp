// The worker side of the thumbnails: one frame of a video through ffmpegthumbnailer's C API, and the PNG
// files of the disk cache, read through stb (its implementation is in Debian's libstb) and written
// through the renderer's checked PNG writer.
#include "media/thumbnail_maker.hpp"

#include "platform/gles/renderer.hpp"

#include <libffmpegthumbnailer/videothumbnailerc.h>
#include <stb_image.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::desktop::media {

namespace {

// The library reports why a file failed only through a callback without a context pointer.
thread_local std::string lastLibraryMessage;

void keepMessage(ThumbnailerLogLevel level, const char* message) {
    if (level == ThumbnailerLogLevelError && message != nullptr)
        lastLibraryMessage = message;
}

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string absolute(std::string_view path) {
    if (!path.empty() && path.front() == '/')
        return std::string(path);
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr)
        return std::string(path);
    cwd.resize(std::strlen(cwd.c_str()));
    return cwd + "/" + std::string(path);
}

} // namespace

std::optional<FileStamp> stampFile(std::string_view path) {
    if (path.empty())
        return std::nullopt;
    const std::string file(path);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{
        .absolutePath = absolute(path),
        .size = static_cast<std::uintmax_t>(info.st_size),
        .modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
    };
}

std::string cacheKey(const FileStamp& file, int size, int seconds) {
    // The version tag changes whenever the file format or the way pictures are made does.
    std::string key = "matinee-thumbnail-1";
    key += '\0';
    key += file.absolutePath;
    key += fmt::format("{}{}{}{}{}{}{}{}", '\0', file.size, '\0', file.modifiedNs, '\0', size, '\0', seconds);
    return fmt::format("{:016x}", fnv1a(key));
}

std::vector<std::uint8_t> rowsFromBottom(const Picture& picture) {
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    std::vector<std::uint8_t> out(picture.rgba.size());
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(picture.height - 1 - y) * row,
                    picture.rgba.data() + static_cast<std::size_t>(y) * row, row);
    return out;
}

std::optional<Picture> readPicture(const std::string& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr)
        return std::nullopt;
    Picture picture{width, height, {}};
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return picture;
}

bool writePicture(const std::string& file, const Picture& picture) {
    // Unique per process and call, so two players sharing the cache never write the same temporary.
    static std::atomic<unsigned> serial{0};
    const std::string temporary = fmt::format("{}.{}.{}.tmp", file, ::getpid(), serial++);
    // A full disk must not leave a cut picture under the cache's name: the writer checks every write
    // and the close, and takes back what it wrote when one fails.
    if (!gles::writePng(temporary, picture.width, picture.height, picture.rgba))
        return false;
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

FrameGrabber::FrameGrabber()
    : m_thumbnailer(video_thumbnailer_create()), m_image(video_thumbnailer_create_image_data()) {
    m_thumbnailer->thumbnail_image_type = Rgb;
    video_thumbnailer_set_log_callback(m_thumbnailer, keepMessage);
}

FrameGrabber::~FrameGrabber() {
    video_thumbnailer_destroy_image_data(m_image);
    video_thumbnailer_destroy(m_thumbnailer);
}

std::optional<Picture> FrameGrabber::grab(const std::string& path, int size, int seconds,
                                          std::string& error) {
    // Both sides bounded by `size`: the longer one comes out at `size`, the other follows the aspect.
    video_thumbnailer_set_size(m_thumbnailer, size, size);
    std::string seekTime;
    if (seconds >= 0)
        seekTime = fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    // The library reads this string and does not own it.
    m_thumbnailer->seek_time = seconds >= 0 ? seekTime.data() : nullptr;
    lastLibraryMessage.clear();
    const int rc = video_thumbnailer_generate_thumbnail_to_buffer(m_thumbnailer, path.c_str(), m_image);
    m_thumbnailer->seek_time = nullptr;

    const int width = m_image->image_data_width;
    const int height = m_image->image_data_height;
    if (rc != 0 || width <= 0 || height <= 0 || m_image->image_data_size < width * height * 3 ||
        m_image->image_data_ptr == nullptr) {
        error = lastLibraryMessage.empty() ? "not a video the decoder reads" : lastLibraryMessage;
        return std::nullopt;
    }
    Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    const std::uint8_t* rgb = m_image->image_data_ptr;
    std::uint8_t* out = picture.rgba.data();
    for (int i = 0, n = width * height; i < n; ++i, rgb += 3, out += 4) {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = 0xff;
    }
    return picture;
}

} // namespace platform::desktop::media
