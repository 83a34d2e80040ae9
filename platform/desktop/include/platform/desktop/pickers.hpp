#pragma once

#include "platform/desktop/thumbnails.hpp"

#include "platform/pickers.hpp"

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

namespace platform::desktop {

namespace media {
class FileDialog;
}

struct PickerOptions {
    /// Paths that answer every pick without a dialog (from --videos or --subtitles); none opens the
    /// dialog. Relative paths are made absolute against the working directory at construction.
    std::optional<std::vector<std::string>> presetPaths{};
    /// The value of XDG_CURRENT_DESKTOP, which picks kdialog first on KDE; none reads the environment.
    std::optional<std::string> desktop{};
    /// Folder the dialog opens in; empty for the dialog's own choice.
    std::string startDirectory{};
};

/// The message lastError() gives when no dialog program is installed, for the storage screen to show.
std::string_view noFileDialogMessage();

/// The gallery picker and thumbnail service of a desktop: the file dialog (zenity, or kdialog on KDE)
/// for videos, filtered by the requested MIME type, and ThumbnailService's thumbnails. A desktop has no
/// storage permission: every pick reports Granted. Paths arrive through the MainThreadQueue on a later
/// run, never inside the call; a cancelled dialog gives none. One dialog at a time: a pick while one is
/// open gets none. Paths are bytes as the dialog printed them (zenity cannot pass on names that are not
/// UTF-8; such a file is left out and logged). Main thread only.
class DesktopMediaGallery final : public MediaGallery {
public:
    /// `queue` and `log` (may be null) must outlive the gallery and the picks it delivers.
    DesktopMediaGallery(MainThreadQueue& queue, engine::Log* log, PickerOptions options = {},
                        ThumbnailOptions thumbnails = {});
    ~DesktopMediaGallery() override;

    PermissionState pickVideos(PathsHandler handler, std::string_view title,
                               std::string_view mimeType) override;
    /// ThumbnailService::request; a texture marked non-readable lets the renderer free its pixels.
    std::shared_ptr<engine::Texture> videoThumbnail(std::string_view path, int maxSize = -1,
                                                    double captureTimeSeconds = -1.0,
                                                    bool markNonReadable = true) override;

    /// Why the last pick showed no dialog, or the dialog failed (noFileDialogMessage() when none is
    /// installed); empty after a pick that worked or was cancelled.
    std::string_view lastError() const override;
    /// The PNG NAME.png in the picture folder, read whenever asked; null when it is missing or unreadable.
    std::shared_ptr<engine::Texture> appPicture(std::string_view name) override;
    /// Where appPicture looks; none at first.
    void setPictureFolder(std::string folder) { m_pictureFolder = std::move(folder); }
    bool dialogOpen() const;
    ThumbnailService& thumbnails() { return m_thumbnails; }

private:
    std::optional<std::vector<std::string>> m_presets;
    std::string m_startDirectory;
    std::string m_pictureFolder;
    std::unique_ptr<media::FileDialog> m_dialog;
    ThumbnailService m_thumbnails;
};

/// The document picker of a desktop, for subtitle files, through the same dialog. File types are MIME
/// types for the extensions of videos and subtitles ("srt" -> "application/x-subrip"), "*.ext" for
/// others. The dialog's first filter shows the allowed types; when they are subtitle types, a second
/// one shows every subtitle format the player reads, and a last one every file. Otherwise as
/// DesktopMediaGallery's picks. Main thread only.
class DesktopFilePicker final : public FilePicker {
public:
    /// `queue` and `log` (may be null) must outlive the picker and the picks it delivers.
    DesktopFilePicker(MainThreadQueue& queue, engine::Log* log, PickerOptions options = {});
    ~DesktopFilePicker() override;

    std::string fileTypeForExtension(std::string_view extension) const override;
    PermissionState pickFiles(PathsHandler handler, const std::vector<std::string>& allowedTypes) override;

    /// As DesktopMediaGallery::lastError.
    std::string_view lastError() const override;
    bool dialogOpen() const;

private:
    std::optional<std::vector<std::string>> m_presets;
    std::string m_startDirectory;
    std::unique_ptr<media::FileDialog> m_dialog;
};

} // namespace platform::desktop
