// Simulated gallery picker, thumbnail service and document picker, answered as a test scripts them.
// Limitations: no dialogue and no permission prompt; thumbnails carry no pixels of the video.
// Depends on the engine and the sim scheduler.
#include "platform/sim/pickers.hpp"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <utility>

namespace platform::sim {

// Records the pick, then either queues the next scripted answer or keeps the handler open for
// settle(). The permission is returned and recorded but does not decide whether paths follow: a
// Denied pick still gets its answer.
PermissionState SimPickerScript::open(Pick pick, PathsHandler handler) {
    pick.permission = m_permission;
    m_picks.push_back(std::move(pick));
    if (!m_script.empty()) {
        PickedPaths paths = std::move(m_script.front());
        m_script.pop_front();
        deliver(std::move(handler), std::move(paths));
    } else {
        m_open.push_back(std::move(handler));
    }
    return m_permission;
}

bool SimPickerScript::settle(PickedPaths paths) {
    // False tells the caller that no pick was waiting; the paths are then dropped, not kept for a
    // later pick.
    if (m_open.empty())
        return false;
    // Open picks are answered oldest first.
    PathsHandler handler = std::move(m_open.front());
    m_open.pop_front();
    deliver(std::move(handler), std::move(paths));
    return true;
}

void SimPickerScript::deliver(PathsHandler handler, PickedPaths paths) {
    // The handler is always posted, so it never runs inside the call that asked or answered. The
    // lambda is mutable because it moves the paths out when it runs, which is fine for a task that
    // runs once.
    m_scheduler.post([handler = std::move(handler), paths = std::move(paths)]() mutable {
        if (handler)
            handler(std::move(paths));
    });
}

PermissionState SimMediaGallery::pickVideos(PathsHandler handler, std::string_view title,
                                            std::string_view mimeType) {
    return open({.title = std::string(title), .mimeType = std::string(mimeType)}, std::move(handler));
}

std::shared_ptr<engine::Texture> SimMediaGallery::appPicture(std::string_view name) {
    if (std::find(m_pictures.begin(), m_pictures.end(), name) == m_pictures.end())
        return nullptr;
    return std::make_shared<engine::Texture>(engine::Texture{.name = "picture:" + std::string(name),
                                                             .width = 16,
                                                             .height = 9,
                                                             .rgba = std::vector<std::uint8_t>(16 * 9 * 4, 128)});
}

std::shared_ptr<engine::Texture> SimMediaGallery::videoThumbnail(std::string_view path, int maxSize,
                                                                 double captureTimeSeconds,
                                                                 bool markNonReadable) {
    // Recorded before the lookup, so requests that yield no texture are listed too, with their
    // arguments as given.
    m_thumbnails.push_back({std::string(path), maxSize, captureTimeSeconds, markNonReadable});
    const SimVideo* video = m_library.find(path);
    if (video == nullptr || video->width <= 0 || video->height <= 0)
        return nullptr;
    const int longest = maxSize > 0 ? maxSize : kDefaultThumbnailSize;
    // The longer side becomes the requested size and the other follows in proportion: 1920x1080 at
    // 640 scales by 1/3 to 640x360. A video smaller than the request is scaled up.
    const double scale = static_cast<double>(longest) / std::max(video->width, video->height);
    auto texture = std::make_shared<engine::Texture>();
    // A negative time, such as the default of -1, counts as the start of the video.
    const double time = captureTimeSeconds >= 0.0 ? captureTimeSeconds : 0.0;
    texture->name = fmt::format("thumbnail:{}@{}", path, time);
    // A very narrow video would round down to nothing: 4000x10 at 100 gives a height of 0.25,
    // which becomes 1.
    texture->width = std::max(1, static_cast<int>(video->width * scale));
    texture->height = std::max(1, static_cast<int>(video->height * scale));
    texture->rgba.assign(static_cast<std::size_t>(texture->width) * texture->height * 4, 0x80);
    texture->revision = 1;
    return texture;
}

// Ignores case but expects the extension without its dot, so ".srt" gets the fallback type.
std::string SimFilePicker::fileTypeForExtension(std::string_view extension) const {
    std::string lower(extension);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {"srt", "application/x-subrip"}, {"vtt", "text/vtt"},        {"ass", "text/x-ssa"},
        {"ssa", "text/x-ssa"},           {"sub", "text/x-microdvd"}, {"ttml", "application/ttml+xml"},
        {"xml", "application/xml"},      {"txt", "text/plain"},      {"mp4", "video/mp4"},
        {"mkv", "video/x-matroska"},     {"webm", "video/webm"},
    };
    for (const auto& [ext, type] : kTypes)
        if (ext == lower)
            return std::string(type);
    return "application/octet-stream";
}

PermissionState SimFilePicker::pickFiles(PathsHandler handler, const std::vector<std::string>& allowedTypes) {
    return open({.allowedTypes = allowedTypes}, std::move(handler));
}

} // namespace platform::sim
