// The desktop's gallery picker and document picker: preset paths, or the file dialog with filters
// built from the requested types. Depends on file_dialog and the thumbnail service.
#include "platform/desktop/pickers.hpp"

#include "media/file_dialog.hpp"
#include "media/file_types.hpp"
#include "media/thumbnail_maker.hpp"

#include "engine/texture.hpp"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace platform::desktop {

namespace {

// Answers requests for videos and files either with preset paths or by opening a file dialog whose
// filters come from the requested types. Relative presets are resolved against the working
// directory once, when a picker is constructed, so a later change of directory does not move them.
// Both pick methods return Granted whether or not a dialog could open; the outcome reaches the
// caller through the handler, and lastError() holds the reason for a failure. The gallery also
// hands out video thumbnails and pictures from its own folder.
std::optional<std::vector<std::string>> absolutePaths(std::optional<std::vector<std::string>> paths) {
    if (!paths)
        return paths;
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr)
        return paths;
    // getcwd() ends the path with a NUL inside the buffer. Without the cut, the rest of the 4096
    // bytes would sit between the folder and the file name.
    cwd.resize(cwd.find('\0'));
    // Plain joining, with ".." left as it is: in "/home/u", "clips/a.mp4" becomes
    // "/home/u/clips/a.mp4". Empty entries stay empty.
    for (std::string& path : *paths)
        if (!path.empty() && path.front() != '/')
            path = cwd + "/" + path;
    return paths;
}

void addPatterns(std::vector<std::string>& into, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns)
        if (std::find(into.begin(), into.end(), pattern) == into.end())
            into.push_back(pattern);
}

media::DialogFilter allFiles() {
    return {"All files", {"*"}};
}

} // namespace

std::string_view noFileDialogMessage() {
    return media::kNoDialogMessage;
}

DesktopMediaGallery::DesktopMediaGallery(MainThreadQueue& queue, engine::Log* log, PickerOptions options,
                                         ThumbnailOptions thumbnails)
    : m_presets(absolutePaths(std::move(options.presetPaths))),
      m_startDirectory(std::move(options.startDirectory)),
      m_dialog(std::make_unique<media::FileDialog>(queue, log,
                                                   media::FileDialog::Options{.desktop = options.desktop})),
      m_thumbnails(queue, log, std::move(thumbnails)) {}

DesktopMediaGallery::~DesktopMediaGallery() = default;

PermissionState DesktopMediaGallery::pickVideos(PathsHandler handler, std::string_view title,
                                                std::string_view mimeType) {
    // Tests whether presets were given, not whether there are any: an empty list is still answered
    // without a dialog. The list is not moved from, so each later pick gets the same paths.
    if (m_presets) {
        m_dialog->answer(m_presets, std::move(handler));
        return PermissionState::Granted;
    }
    // A type that yields no patterns, such as "image/png", falls back to the video extensions, so
    // the "Videos" filter is never empty.
    std::vector<std::string> patterns = media::patternsForType(mimeType);
    if (patterns.empty())
        patterns = media::videoPatterns();
    m_dialog->open({.title = std::string(title),
                    .filters = {{"Videos", std::move(patterns)}, allFiles()},
                    .startDirectory = m_startDirectory},
                   std::move(handler));
    return PermissionState::Granted;
}

std::shared_ptr<engine::Texture> DesktopMediaGallery::videoThumbnail(std::string_view path, int maxSize,
                                                                     double captureTimeSeconds,
                                                                     bool markNonReadable) {
    // The flag is inverted on the way: the service asks whether the pixels stay readable, the
    // caller whether they should not.
    return m_thumbnails.request(path, maxSize, captureTimeSeconds, !markNonReadable);
}

std::shared_ptr<engine::Texture> DesktopMediaGallery::appPicture(std::string_view name) {
    // A name is a plain file name: nothing outside the folder can be asked for.
    if (m_pictureFolder.empty() || name.empty() || name.find('/') != std::string_view::npos ||
        name.starts_with('.'))
        return nullptr;
    const std::optional<media::Picture> picture =
        media::readPicture(m_pictureFolder + "/" + std::string(name) + ".png");
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    // Picture has its top row first and the texture its bottom row first, hence the flip. Each
    // call reads the file again and makes a new texture.
    return std::make_shared<engine::Texture>(engine::Texture{.name = "picture:" + std::string(name),
                                                             .width = picture->width,
                                                             .height = picture->height,
                                                             .rgba = media::rowsFromBottom(*picture)});
}

// The view points into a string the dialog owns; copy it if it must outlast the next pick.
std::string_view DesktopMediaGallery::lastError() const {
    return m_dialog->lastError();
}

bool DesktopMediaGallery::dialogOpen() const {
    return m_dialog->isOpen();
}

// This picker has a FileDialog of its own, so its open state and last error are separate from the
// gallery's.
DesktopFilePicker::DesktopFilePicker(MainThreadQueue& queue, engine::Log* log, PickerOptions options)
    : m_presets(absolutePaths(std::move(options.presetPaths))),
      m_startDirectory(std::move(options.startDirectory)),
      m_dialog(std::make_unique<media::FileDialog>(queue, log,
                                                   media::FileDialog::Options{.desktop = options.desktop})) {}

DesktopFilePicker::~DesktopFilePicker() = default;

std::string DesktopFilePicker::fileTypeForExtension(std::string_view extension) const {
    return media::fileTypeForExtension(extension);
}

PermissionState DesktopFilePicker::pickFiles(PathsHandler handler,
                                             const std::vector<std::string>& allowedTypes) {
    if (m_presets) {
        m_dialog->answer(m_presets, std::move(handler));
        return PermissionState::Granted;
    }
    // Types that yield no patterns add nothing here; if none yields any, "All files" is the only
    // filter left.
    std::vector<std::string> allowed;
    for (const std::string& type : allowedTypes)
        addPatterns(allowed, media::patternsForType(type));
    // all_of() is true for an empty list, so without the first test a request with no types would
    // be titled as a subtitle pick.
    const bool subtitles =
        !allowedTypes.empty() && std::all_of(allowedTypes.begin(), allowedTypes.end(),
                                             [](const auto& t) { return media::isSubtitleType(t); });
    // For "application/x-subrip" alone the filters are "Subtitles" with "*.srt" and "*.SRT", then
    // "All subtitle files", then "All files". The middle one is left out when the allowed patterns
    // equal the full subtitle list, order included.
    std::vector<media::DialogFilter> filters;
    if (!allowed.empty())
        filters.push_back({subtitles ? "Subtitles" : "Allowed files", allowed});
    // The subtitle package reads by content, so every format it knows is worth a second list.
    if (subtitles && allowed != media::subtitlePatterns())
        filters.push_back({"All subtitle files", media::subtitlePatterns()});
    // Comes last because the dialog shows the first filter first, and the narrower ones should
    // win.
    filters.push_back(allFiles());
    m_dialog->open({.title = subtitles ? "Select subtitle files" : "Select files",
                    .filters = std::move(filters),
                    .startDirectory = m_startDirectory},
                   std::move(handler));
    return PermissionState::Granted;
}

std::string_view DesktopFilePicker::lastError() const {
    return m_dialog->lastError();
}

bool DesktopFilePicker::dialogOpen() const {
    return m_dialog->isOpen();
}

} // namespace platform::desktop
