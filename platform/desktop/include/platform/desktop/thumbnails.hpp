#pragma once

#include "engine/texture.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace engine {
class Log;
}

namespace platform {
class MainThreadQueue;
}

namespace platform::desktop {

struct ThumbnailOptions {
    /// Folder of the disk cache; empty for defaultCacheDirectory().
    std::string cacheDirectory{};
    /// Off: every thumbnail is decoded from its video, and nothing is written to disk.
    bool diskCache = true;
    /// Longer side in pixels when a request asks for the default (-1): a little more than the largest
    /// picture the screens show of a thumbnail in the default windows (a row of the picked-videos list,
    /// 189 x 103 pixels in the portrait window; a headset tile is 80 pixels wide in one eye).
    int defaultSize = 192;
};

/// Video thumbnails for the gallery's tiles. request() returns at once a texture showing a dark
/// placeholder frame; one worker thread makes the picture (from the disk cache, or by decoding a frame
/// with ffmpegthumbnailer, then caching it) and hands the pixels to the main thread through the
/// MainThreadQueue, where they replace the placeholder and bump the texture's revision. The newest
/// requests are served first; a request whose texture nobody holds any more is dropped unmade.
///
/// A texture asked for as not readable gives its pixels up to the renderer once they are on the GPU, and
/// can put them back (Texture::restore: the placeholder at once, the picture from the disk cache on a
/// later run of the queue) for a renderer that has lost its copy.
///
/// The disk cache holds one PNG per (absolute path, file size, modification time, size asked, capture
/// time), so a changed file is decoded again. Nothing evicts old entries. A file that cannot be decoded
/// keeps its placeholder, is logged once and is not tried again while the service lives (unless it
/// changes on disk).
///
/// Threading: construct, request and destroy on the main thread; the queue's runPending() (main
/// thread) delivers. No main-thread call waits for a decode: the worker holds the only shared lock just
/// to take a request. The destructor drops the requests not started and joins the worker, which may
/// finish the one decode it is in (tens to hundreds of milliseconds). Results already posted to the
/// queue may still run after that and fill their textures; they touch nothing of the service.
class ThumbnailService {
public:
    /// Counters for tests and benchmarks; any thread.
    struct Stats {
        std::uint64_t cacheHits = 0;
        std::uint64_t decoded = 0;
        std::uint64_t failed = 0;
        /// Dropped because nobody held the texture any more.
        std::uint64_t dropped = 0;
    };

    /// `queue` receives the results and must outlive the service; so must `log` (null: no log lines).
    ThumbnailService(MainThreadQueue& queue, engine::Log* log, ThumbnailOptions options = {});
    ~ThumbnailService();
    ThumbnailService(const ThumbnailService&) = delete;
    ThumbnailService& operator=(const ThumbnailService&) = delete;

    /// A thumbnail of the video at `path` whose longer side is `maxSize` pixels (<= 0: the default),
    /// captured `captureTimeSeconds` into the video (whole seconds; < 0: a tenth into it). Null when the
    /// path names no regular file (the one file-system call made on the calling thread: a stat). Requests for
    /// the same file, size, time and readability while the first texture is still held share that texture.
    /// `readable` false: the texture is not readable (see above).
    std::shared_ptr<engine::Texture> request(std::string_view path, int maxSize = -1,
                                             double captureTimeSeconds = -1.0, bool readable = true);

    /// Requests waiting or being made.
    std::size_t pending() const;
    Stats stats() const;

    /// $XDG_CACHE_HOME/matinee/thumbnails, else $HOME/.cache/matinee/thumbnails; empty when neither is set.
    static std::string defaultCacheDirectory();

    /// The placeholder's pixel size and colours (RGBA), for tests that tell it apart from a picture.
    static constexpr int kPlaceholderWidth = 64;
    static constexpr int kPlaceholderHeight = 36;
    static constexpr std::uint32_t kPlaceholderFill = 0x1c1c20ff;
    static constexpr std::uint32_t kPlaceholderEdge = 0x3a3a42ff;

private:
    struct Job;
    struct Shared;
    struct Memo;
    static void enqueue(Shared& shared, Job job);
    void work();

    MainThreadQueue& m_queue;
    ThumbnailOptions m_options;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Memo> m_memo;
    std::thread m_worker;
};

} // namespace platform::desktop
