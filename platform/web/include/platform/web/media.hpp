#pragma once

#include "platform/pickers.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace platform {
class MainThreadQueue;
}

namespace platform::web {

namespace media {
class PickSession;
struct ThumbnailRequests;
} // namespace media

/// The message lastError() gives when the browser would not show a file chooser: it shows one only
/// shortly after the viewer has tapped the page.
std::string_view chooserRefusedMessage();

/// The gallery of a browser: a file chooser for videos (<input type=file multiple>, accepting the
/// requested MIME type), and thumbnails drawn from a <video> of its own. A browser gives no paths and
/// asks no storage permission: each picked file goes by pickedFilePath (its name and size), under which
/// the players and thumbnails find the File again, and every pick reports Granted. The paths arrive
/// through the MainThreadQueue after update() has seen the chooser close, never inside the call; a
/// cancelled chooser gives none (its 'cancel' event, or the page's focus back without a choice). One
/// chooser at a time: a pick while one is open gets none. Main thread only.
class WebMediaGallery final : public MediaGallery {
public:
    /// `queue` and `log` (may be null) must outlive the gallery and the picks it delivers.
    WebMediaGallery(MainThreadQueue& queue, engine::Log* log, int defaultThumbnailSize = 192);
    ~WebMediaGallery() override;

    PermissionState pickVideos(PathsHandler handler, std::string_view title,
                               std::string_view mimeType) override;
    /// Null when no pick of this visit gave `path`. Otherwise a dark placeholder at once; the picture
    /// replaces it on a later update (revision bumped), or the placeholder stays when the file gives
    /// none. Thumbnails are made one at a time, the newest request first; one whose texture nobody holds
    /// any more is dropped. Requests for the same file, size and time while the first texture is held
    /// share it. A texture not readable gives its pixels to the renderer and can make them again
    /// (Texture::restore).
    std::shared_ptr<engine::Texture> videoThumbnail(std::string_view path, int maxSize = -1,
                                                    double captureTimeSeconds = -1.0,
                                                    bool markNonReadable = true) override;
    std::string_view lastError() const override { return m_lastError; }

    /// Once a frame: delivers a closed chooser's answer, takes in finished thumbnails.
    void update();
    bool chooserOpen() const;
    /// Thumbnails waiting or being made.
    std::size_t pendingThumbnails() const;
    /// Milliseconds the last thumbnail made took, from its turn to its pixels; empty before one.
    std::optional<double> lastThumbnailMilliseconds() const;

    /// The placeholder's pixel size and colours (RGBA), for tests that tell it apart from a picture.
    static constexpr int kPlaceholderWidth = 64;
    static constexpr int kPlaceholderHeight = 36;
    static constexpr std::uint32_t kPlaceholderFill = 0x1c1c20ff;
    static constexpr std::uint32_t kPlaceholderEdge = 0x3a3a42ff;

private:
    std::unique_ptr<media::PickSession> m_picks;
    std::shared_ptr<media::ThumbnailRequests> m_thumbnails;
    std::string m_lastError;
};

/// The document picker of a browser, for subtitle files, through the same kind of chooser. File types
/// are extensions (".srt"); the accept list adds every subtitle extension the readers know when the
/// types are subtitle ones. Each picked file's bytes are copied into the wasm file system at its
/// pickedFilePath before the paths are delivered, so the subtitle readers open it as any file; a file
/// over kMaxCopiedBytes, or whose copy fails, is left out and logged, and lastError() says which from
/// the answer of that pick on (shown when nothing of the pick was usable). Otherwise as
/// WebMediaGallery's picks. Main thread only.
class WebFilePicker final : public FilePicker {
public:
    /// Far above any subtitle file; keeps a film picked here by mistake out of the page's memory.
    static constexpr std::uint64_t kMaxCopiedBytes = 16u << 20;

    /// `queue` and `log` (may be null) must outlive the picker and the picks it delivers.
    WebFilePicker(MainThreadQueue& queue, engine::Log* log);
    ~WebFilePicker() override;

    std::string fileTypeForExtension(std::string_view extension) const override;
    PermissionState pickFiles(PathsHandler handler, const std::vector<std::string>& allowedTypes) override;
    std::string_view lastError() const override { return m_lastError; }

    /// Once a frame: delivers a closed chooser's answer once its copies have ended.
    void update();
    bool chooserOpen() const;

private:
    std::unique_ptr<media::PickSession> m_picks;
    std::string m_lastError;
};

} // namespace platform::web
