// The browser's gallery (video chooser, thumbnails) and document picker (subtitle chooser).
#include "platform/web/media.hpp"

#include "pick_session.hpp"

#include "platform/main_thread.hpp"
#include "platform/web/media_names.hpp"

#include "engine/log.hpp"
#include "engine/texture.hpp"

#include <algorithm>
#include <array>
#include <set>

extern "C" {
int matineeThumbRequest(const char* path, int maxSize, double seconds);
int matineeThumbPoll(int id, int* size);
void matineeThumbTake(int id, std::uint8_t* out);
void matineeThumbCancel(int id);
double matineeThumbLastMs();
}

namespace platform::web {

namespace media {

/// The gallery's thumbnails in flight, shared with the textures' restore functions, which may outlive
/// the gallery.
struct ThumbnailRequests {
    struct Job {
        // Weak, so a request does not keep its texture alive: once the last holder lets go,
        // update() cancels the job.
        std::weak_ptr<engine::Texture> texture;
        int id = 0;
        std::string path;
    };
    engine::Log* log = nullptr;
    // Used when videoThumbnail is asked for a size of zero or less.
    int defaultSize = 192;
    std::vector<Job> jobs;
    // Textures still held, by path, size, time and readability.
    std::map<std::string, std::weak_ptr<engine::Texture>> shared;
    // Files that gave no picture: not tried again in this visit, and logged once.
    std::set<std::string> failed;
};

} // namespace media

namespace {

// Draws a framed rectangle of fixed size, shown until the real picture arrives. It also replaces
// the width and height, so a texture that already had its picture goes back to the placeholder's
// size when restored.
void fillPlaceholder(engine::Texture& texture) {
    const int w = WebMediaGallery::kPlaceholderWidth;
    const int h = WebMediaGallery::kPlaceholderHeight;
    texture.width = w;
    texture.height = h;
    texture.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const std::uint32_t c = edge ? WebMediaGallery::kPlaceholderEdge : WebMediaGallery::kPlaceholderFill;
            // Rows lie one after another with four bytes a pixel, and the colour constants hold
            // red in their highest byte: 0x11223344 is written as 11, 22, 33, 44.
            std::uint8_t* p = &texture.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(c >> 24);
            p[1] = static_cast<std::uint8_t>(c >> 16);
            p[2] = static_cast<std::uint8_t>(c >> 8);
            p[3] = static_cast<std::uint8_t>(c);
        }
    // Raised after the pixels are complete; each change of the picture in this file counts the
    // revision up.
    ++texture.revision;
}

// Starts making the picture of `texture`; false when the file is not one a pick gave.
bool requestPicture(media::ThumbnailRequests& requests, const std::shared_ptr<engine::Texture>& texture,
                    const std::string& path, int size, double seconds) {
    // A file known to fail still counts as accepted: no job is added and the texture simply keeps
    // its placeholder. False is kept for files the page does not know.
    if (requests.failed.contains(path))
        return true;
    const int id = matineeThumbRequest(path.c_str(), size, seconds);
    if (id == 0)
        return false;
    requests.jobs.push_back({texture, id, path});
    return true;
}

// What the viewer is told of files a subtitle pick left out.
std::string leftOutMessage(const std::vector<media::PickSession::LeftOut>& leftOut) {
    // The list must not be empty; WebFilePicker::update() checks that first. Only the first file
    // is named and the others are counted, so three files end in "(and 2 more)".
    const media::PickSession::LeftOut& first = leftOut.front();
    std::string message = first.tooLarge ? "\"" + first.name + "\" is too large for a subtitle file"
                                         : "The browser could not read \"" + first.name + "\"";
    if (leftOut.size() > 1)
        message += " (and " + std::to_string(leftOut.size() - 1) + " more)";
    return message + "; pick another";
}

} // namespace

std::string_view chooserRefusedMessage() {
    return "Tap the button again: the browser opens its file chooser only right after a tap";
}

// The default options copy nothing, so a video pick is answered with its paths as soon as the
// chooser reports its files.
WebMediaGallery::WebMediaGallery(MainThreadQueue& queue, engine::Log* log, int defaultThumbnailSize)
    : m_picks(std::make_unique<media::PickSession>(queue, log, media::PickSession::Options{})),
      m_thumbnails(std::make_shared<media::ThumbnailRequests>()) {
    m_thumbnails->log = log;
    m_thumbnails->defaultSize = defaultThumbnailSize;
}

WebMediaGallery::~WebMediaGallery() {
    // Nothing polls these requests once the gallery is gone, so each one is cancelled in the page.
    for (const media::ThumbnailRequests::Job& job : m_thumbnails->jobs)
        matineeThumbCancel(job.id);
    m_thumbnails->jobs.clear();
}

PermissionState WebMediaGallery::pickVideos(PathsHandler handler, std::string_view /*title*/,
                                            std::string_view mimeType) {
    const bool opened = m_picks->open(std::move(handler), videoAcceptList(mimeType));
    // A refusal is told through m_lastError and the handler's empty answer, not through the
    // returned state, which is Granted in both cases. An accepted call clears the earlier message.
    m_lastError = opened ? "" : std::string(chooserRefusedMessage());
    return PermissionState::Granted;
}

bool WebMediaGallery::chooserOpen() const {
    return m_picks->isOpen();
}

std::shared_ptr<engine::Texture> WebMediaGallery::videoThumbnail(std::string_view path, int maxSize,
                                                                 double captureTimeSeconds, bool markNonReadable) {
    media::ThumbnailRequests& requests = *m_thumbnails;
    const int size = maxSize > 0 ? maxSize : requests.defaultSize;
    // All negative times become -1, so they share one key and one texture.
    const double seconds = captureTimeSeconds < 0.0 ? -1.0 : captureTimeSeconds;
    const std::string file(path);
    // Everything that makes two thumbnails differ goes into the key. Size 192 at 1.5 seconds,
    // readable, gives the path followed by 192, 1.500000 and r, each after a line break. The last
    // letter matters because only a non-readable texture gets a restore function.
    const std::string key =
        file + '\n' + std::to_string(size) + '\n' + std::to_string(seconds) + (markNonReadable ? "\nn" : "\nr");
    if (const auto it = requests.shared.find(key); it != requests.shared.end()) {
        // A texture somebody still holds is handed out again, whether its picture has arrived or
        // not. An expired entry is removed and the picture is requested afresh.
        if (auto held = it->second.lock())
            return held;
        requests.shared.erase(it);
    }

    auto texture = std::make_shared<engine::Texture>();
    texture->name = "thumbnail";
    texture->readable = !markNonReadable;
    fillPlaceholder(*texture);
    // The new texture is dropped here before it reaches the shared map, so a later call for the
    // same path asks the page again.
    if (!requestPicture(requests, texture, file, size, seconds))
        return nullptr;
    // The function is stored in the texture itself, so a strong pointer to that texture would keep
    // it alive for good. Both captures are weak: without the texture nothing happens, and without
    // the gallery only the placeholder is drawn.
    if (markNonReadable) {
        // A renderer that lost its copy gets the placeholder at once and the picture made again.
        texture->restore = [weakRequests = std::weak_ptr(m_thumbnails), weakTexture = std::weak_ptr(texture), file,
                            size, seconds] {
            const auto texture = weakTexture.lock();
            if (!texture)
                return;
            fillPlaceholder(*texture);
            if (const auto requests = weakRequests.lock())
                requestPicture(*requests, texture, file, size, seconds);
        };
    }
    // The map holds only a weak pointer; the caller's pointer is what keeps the thumbnail and its
    // job going.
    requests.shared[key] = texture;
    return texture;
}

void WebMediaGallery::update() {
    m_picks->update();
    media::ThumbnailRequests& requests = *m_thumbnails;
    // The test does the work of each job as well: true removes a job that is finished, failed or
    // no longer wanted, and false keeps it for the next frame.
    std::erase_if(requests.jobs, [&requests](const media::ThumbnailRequests::Job& job) {
        const auto texture = job.texture.lock();
        if (!texture) {
            matineeThumbCancel(job.id);
            return true;
        }
        std::array<int, 2> size{};
        const int state = matineeThumbPoll(job.id, size.data());
        if (state == 0)
            return false;
        if (state < 0) {
            // The insert succeeds only the first time, so several sizes of one bad file log one
            // error. The texture stays a placeholder, and requestPicture starts no further jobs
            // for that path.
            if (requests.failed.insert(job.path).second && requests.log != nullptr)
                requests.log->error("thumbnail: no picture from " + job.path);
            matineeThumbCancel(job.id);
            return true;
        }
        texture->width = size[0];
        texture->height = size[1];
        // The buffer needs its full size before its address is passed on: 192 by 108 pixels take
        // 82944 bytes.
        texture->rgba.assign(static_cast<std::size_t>(size[0]) * size[1] * 4, 0);
        matineeThumbTake(job.id, texture->rgba.data());
        ++texture->revision;
        return true;
    });
    // Removes keys whose textures have gone; without this the map would grow with every path, size
    // and time ever asked for.
    for (auto it = requests.shared.begin(); it != requests.shared.end();)
        it = it->second.expired() ? requests.shared.erase(it) : std::next(it);
}

std::size_t WebMediaGallery::pendingThumbnails() const {
    return m_thumbnails->jobs.size();
}

std::optional<double> WebMediaGallery::lastThumbnailMilliseconds() const {
    const double ms = matineeThumbLastMs();
    // A negative time stands for no measurement and becomes an empty optional.
    return ms < 0.0 ? std::nullopt : std::optional<double>(ms);
}

// Unlike the gallery, this session copies the bytes, so the handler's paths can be read from the
// wasm file system. Files over kMaxCopiedBytes are left out.
WebFilePicker::WebFilePicker(MainThreadQueue& queue, engine::Log* log)
    : m_picks(std::make_unique<media::PickSession>(queue, log,
                                                   media::PickSession::Options{true, kMaxCopiedBytes})) {}

WebFilePicker::~WebFilePicker() = default;

std::string WebFilePicker::fileTypeForExtension(std::string_view extension) const {
    return web::fileTypeForExtension(extension);
}

PermissionState WebFilePicker::pickFiles(PathsHandler handler, const std::vector<std::string>& allowedTypes) {
    const bool opened = m_picks->open(std::move(handler), acceptList(allowedTypes));
    m_lastError = opened ? "" : std::string(chooserRefusedMessage());
    return PermissionState::Granted;
}

void WebFilePicker::update() {
    // Said on the storage screen when nothing of the pick was usable: the chooser closed without a
    // word, and the viewer would not know why the step stayed.
    if (m_picks->update() && !m_picks->leftOut().empty())
        m_lastError = leftOutMessage(m_picks->leftOut());
}

bool WebFilePicker::chooserOpen() const {
    return m_picks->isOpen();
}

} // namespace platform::web
