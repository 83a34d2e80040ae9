// Video thumbnails: placeholders at once, pictures from one worker thread (disk cache, else a decoded
// frame), delivered through the main-thread queue. Depends on ffmpegthumbnailer and stb (thumbnail_maker).
#include "platform/desktop/thumbnails.hpp"

#include "media/thumbnail_maker.hpp"

#include "engine/log.hpp"
#include "platform/main_thread.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace platform::desktop {

namespace {

constexpr int kMaxSize = 2048;

void fillPlaceholder(engine::Texture& texture) {
    const int w = ThumbnailService::kPlaceholderWidth;
    const int h = ThumbnailService::kPlaceholderHeight;
    constexpr int kEdge = 2;
    texture.width = w;
    texture.height = h;
    texture.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < kEdge || y < kEdge || x >= w - kEdge || y >= h - kEdge;
            const std::uint32_t c =
                edge ? ThumbnailService::kPlaceholderEdge : ThumbnailService::kPlaceholderFill;
            std::uint8_t* p = texture.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(c >> 24);
            p[1] = static_cast<std::uint8_t>(c >> 16);
            p[2] = static_cast<std::uint8_t>(c >> 8);
            p[3] = static_cast<std::uint8_t>(c);
        }
}

std::string cacheRoot(const ThumbnailOptions& options) {
    if (!options.diskCache)
        return {};
    return options.cacheDirectory.empty() ? ThumbnailService::defaultCacheDirectory()
                                          : options.cacheDirectory;
}

} // namespace

struct ThumbnailService::Job {
    // The disk cache's key; the main thread's record of failures uses it too.
    std::string key;
    std::string path;
    int size = 0;
    int seconds = -1;
    std::weak_ptr<engine::Texture> target;
};

// What the worker and the main thread share; the lock is held only to add or take a job.
struct ThumbnailService::Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs; // newest at the front
    bool busy = false;
    bool stop = false;
    std::atomic<std::uint64_t> cacheHits{0};
    std::atomic<std::uint64_t> decoded{0};
    std::atomic<std::uint64_t> failed{0};
    std::atomic<std::uint64_t> dropped{0};
};

// Main thread only: the textures handed out (by cache key and readability) and the files that failed.
// Results that run after the service has gone find it expired and leave it alone.
struct ThumbnailService::Memo {
    engine::Log* log = nullptr;
    std::unordered_map<std::string, std::weak_ptr<engine::Texture>> live;
    std::unordered_set<std::string> failed;
    std::size_t pruneAt = 64;
};

// Newest first. A job still waiting for the same picture and texture, or for a texture nobody holds
// any more, gives way, so that the texture asked for now is served soon.
void ThumbnailService::enqueue(Shared& shared, Job job) {
    {
        std::lock_guard lock(shared.mutex);
        const std::shared_ptr<engine::Texture> target = job.target.lock();
        std::erase_if(shared.jobs, [&](const Job& waiting) {
            return waiting.key == job.key && (waiting.target.expired() || waiting.target.lock() == target);
        });
        shared.jobs.push_front(std::move(job));
    }
    shared.wake.notify_one();
}

std::string ThumbnailService::defaultCacheDirectory() {
    // Relative values are invalid for XDG base directories and are ignored.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/matinee/thumbnails";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/matinee/thumbnails";
    return {};
}

ThumbnailService::ThumbnailService(MainThreadQueue& queue, engine::Log* log, ThumbnailOptions options)
    : m_queue(queue), m_options(std::move(options)), m_shared(std::make_shared<Shared>()),
      m_memo(std::make_shared<Memo>()) {
    m_memo->log = log;
    m_worker = std::thread([this] { work(); });
}

ThumbnailService::~ThumbnailService() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->jobs.clear();
    }
    m_shared->wake.notify_all();
    m_worker.join();
}

std::shared_ptr<engine::Texture> ThumbnailService::request(std::string_view path, int maxSize,
                                                           double captureTimeSeconds, bool readable) {
    const std::optional<media::FileStamp> stamp = media::stampFile(path);
    if (!stamp)
        return nullptr;
    const int size = std::clamp(maxSize > 0 ? maxSize : m_options.defaultSize, 1, kMaxSize);
    const int seconds =
        std::isfinite(captureTimeSeconds) && captureTimeSeconds >= 0.0
            ? static_cast<int>(std::min(captureTimeSeconds, 359999.0)) // hh:mm:ss tops out at 99:59:59
            : -1;
    std::string key = media::cacheKey(*stamp, size, seconds);
    // A readable texture keeps its pixels and one that is not gives them up, so they cannot be shared.
    const std::string liveKey = key + (readable ? "+r" : "+g");

    Memo& memo = *m_memo;
    if (auto it = memo.live.find(liveKey); it != memo.live.end())
        if (std::shared_ptr<engine::Texture> shared = it->second.lock())
            return shared;

    auto texture = std::make_shared<engine::Texture>();
    texture->name = fmt::format("thumbnail:{}@{}", path, seconds < 0 ? 0 : seconds);
    fillPlaceholder(*texture);
    texture->revision = 1;
    Job job{std::move(key), std::string(path), size, seconds, texture};
    if (!readable) {
        texture->readable = false;
        // The picture again, from the disk cache as a rule; the placeholder until it comes.
        texture->restore = [shared = std::weak_ptr<Shared>(m_shared), memo = std::weak_ptr<Memo>(m_memo),
                            job] {
            std::shared_ptr<engine::Texture> self = job.target.lock();
            if (!self)
                return;
            fillPlaceholder(*self);
            ++self->revision;
            const std::shared_ptr<Shared> service = shared.lock();
            const std::shared_ptr<Memo> alive = memo.lock();
            if (service && alive && alive->failed.count(job.key) == 0)
                enqueue(*service, job);
        };
    }
    memo.live[liveKey] = texture;
    if (memo.live.size() >= memo.pruneAt) {
        std::erase_if(memo.live, [](const auto& item) { return item.second.expired(); });
        memo.pruneAt = std::max<std::size_t>(64, memo.live.size() * 2);
    }
    if (memo.failed.count(job.key) == 0)
        enqueue(*m_shared, std::move(job));
    return texture;
}

std::size_t ThumbnailService::pending() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->jobs.size() + (m_shared->busy ? 1 : 0);
}

ThumbnailService::Stats ThumbnailService::stats() const {
    return {m_shared->cacheHits.load(), m_shared->decoded.load(), m_shared->failed.load(),
            m_shared->dropped.load()};
}

void ThumbnailService::work() {
    Shared& shared = *m_shared;
    const std::weak_ptr<Memo> memo = m_memo;
    const std::string root = cacheRoot(m_options);
    bool rootReady = false;
    media::FrameGrabber grabber;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(shared.mutex);
            shared.busy = false;
            shared.wake.wait(lock, [&] { return shared.stop || !shared.jobs.empty(); });
            if (shared.stop)
                return;
            job = std::move(shared.jobs.front());
            shared.jobs.pop_front();
            shared.busy = true;
        }
        // Only asks the count: the texture is the main thread's, and is never locked here.
        if (job.target.expired()) {
            ++shared.dropped;
            continue;
        }

        const std::string file = root.empty() ? std::string() : root + "/" + job.key + ".png";
        std::optional<media::Picture> picture;
        if (!file.empty())
            picture = media::readPicture(file);
        std::string error;
        if (picture) {
            ++shared.cacheHits;
        } else {
            picture = grabber.grab(job.path, job.size, job.seconds, error);
            if (picture) {
                ++shared.decoded;
                if (!file.empty()) {
                    if (!rootReady) {
                        std::error_code ec;
                        std::filesystem::create_directories(root, ec);
                        // Thumbnails tell what someone watches: keep them to their owner.
                        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
                        rootReady = true;
                    }
                    media::writePicture(file, *picture);
                }
            } else {
                ++shared.failed;
            }
        }

        if (picture) {
            const int width = picture->width;
            const int height = picture->height;
            m_queue.post([target = std::move(job.target), width, height,
                          rgba = media::rowsFromBottom(*picture)]() mutable {
                if (std::shared_ptr<engine::Texture> texture = target.lock()) {
                    texture->width = width;
                    texture->height = height;
                    texture->rgba = std::move(rgba);
                    ++texture->revision;
                }
            });
        } else {
            m_queue.post(
                [memo, key = std::move(job.key), path = std::move(job.path), error = std::move(error)] {
                    std::shared_ptr<Memo> alive = memo.lock();
                    if (!alive || !alive->failed.insert(key).second)
                        return;
                    if (alive->log != nullptr)
                        alive->log->error(fmt::format("No thumbnail for {}: {}", path, error));
                });
        }
    }
}

} // namespace platform::desktop
