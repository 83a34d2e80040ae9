#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct video_thumbnailer_struct;
struct image_data_struct;

namespace platform::desktop::media {

/// RGBA pixels, rows from the top (as image files and decoders have them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// What identifies one version of a file on disk.
struct FileStamp {
    std::string absolutePath;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
};

/// The stamp of the regular file at `path` (symbolic links followed); none for anything else.
std::optional<FileStamp> stampFile(std::string_view path);

/// The cache's name for a picture of `file`: 16 hex digits, stable across runs and builds.
std::string cacheKey(const FileStamp& file, int size, int seconds);

/// The picture's rows from the bottom, as engine::Texture keeps them.
std::vector<std::uint8_t> rowsFromBottom(const Picture& picture);

/// The PNG at `file` as RGBA; none when it is missing or unreadable.
std::optional<Picture> readPicture(const std::string& file);
/// Writes `picture` as a PNG through a temporary file and a rename, so that a reader never sees half a
/// file; false when it cannot.
bool writePicture(const std::string& file, const Picture& picture);

/// One frame of a video scaled to a longer side of `size` pixels, through ffmpegthumbnailer. Owns the
/// decoder state: one thread at a time.
class FrameGrabber {
public:
    FrameGrabber();
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    /// The frame at `seconds` (whole seconds; < 0: a tenth into the video, the library's default). Where
    /// the video cannot seek there, its first frame. None, with the reason in `error`, for a file that
    /// is not a video the decoder reads.
    std::optional<Picture> grab(const std::string& path, int size, int seconds, std::string& error);

private:
    video_thumbnailer_struct* m_thumbnailer;
    image_data_struct* m_image;
};

} // namespace platform::desktop::media
