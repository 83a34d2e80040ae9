#pragma once

#include "platform/sim/scheduler.hpp"
#include "platform/sim/video.hpp"

#include "platform/pickers.hpp"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform::sim {

/// What a test scripts for the pickers: the permission state every pick reports, and the answers. A pick
/// takes the oldest scripted answer; without one it stays open until the test answers it. Answers are
/// delivered at the next pump, never inside the call.
class SimPickerScript {
public:
    struct Pick {
        /// The gallery's title and MIME type, or the file picker's allowed types.
        std::string title{};
        std::string mimeType{};
        std::vector<std::string> allowedTypes{};
        PermissionState permission = PermissionState::Granted;
    };

    void setPermission(PermissionState state) { m_permission = state; }
    PermissionState permission() const { return m_permission; }

    /// The next pick returns these paths.
    void answerNext(std::vector<std::string> paths) { m_script.push_back(std::move(paths)); }
    /// The next pick is cancelled.
    void cancelNext() { m_script.push_back(std::nullopt); }

    /// Picks still open, oldest first.
    std::size_t openPicks() const { return m_open.size(); }
    /// Answers the oldest open pick; false when none is open.
    bool answer(std::vector<std::string> paths) { return settle(std::move(paths)); }
    bool cancel() { return settle(std::nullopt); }

    /// What lastError() says from now on, as a picker that could not open would; empty for none.
    void setLastError(std::string message) { m_lastError = std::move(message); }

    /// Every pick so far, oldest first.
    const std::vector<Pick>& picks() const { return m_picks; }
    /// Forgets the picks recorded so far (a long run's records would grow without end).
    void forgetPicks() { m_picks.clear(); }

protected:
    explicit SimPickerScript(SimScheduler& scheduler) : m_scheduler(scheduler) {}
    PermissionState open(Pick pick, PathsHandler handler);
    const std::string& scriptedError() const { return m_lastError; }

private:
    bool settle(PickedPaths paths);
    void deliver(PathsHandler handler, PickedPaths paths);

    std::string m_lastError;
    SimScheduler& m_scheduler;
    PermissionState m_permission = PermissionState::Granted;
    std::deque<PickedPaths> m_script;
    std::deque<PathsHandler> m_open;
    std::vector<Pick> m_picks;
};

/// Simulated gallery picker and thumbnail service. Thumbnails exist for the library's videos only:
/// blank pixels of the requested size (default longer side kDefaultThumbnailSize), named after the path
/// and capture time.
class SimMediaGallery : public MediaGallery, public SimPickerScript {
public:
    static constexpr int kDefaultThumbnailSize = 256;

    struct ThumbnailRequest {
        std::string path;
        int maxSize;
        double captureTimeSeconds;
        bool markNonReadable;
    };

    SimMediaGallery(SimScheduler& scheduler, const SimMediaLibrary& library)
        : SimPickerScript(scheduler), m_library(library) {}

    PermissionState pickVideos(PathsHandler handler, std::string_view title,
                               std::string_view mimeType) override;
    std::shared_ptr<engine::Texture> videoThumbnail(std::string_view path, int maxSize,
                                                    double captureTimeSeconds, bool markNonReadable) override;
    using MediaGallery::videoThumbnail;
    std::string_view lastError() const override { return scriptedError(); }

    const std::vector<ThumbnailRequest>& thumbnailRequests() const { return m_thumbnails; }
    void forgetThumbnailRequests() { m_thumbnails.clear(); }

    /// The app's pictures are those added here: 16 x 9 grey pixels named "picture:NAME".
    std::shared_ptr<engine::Texture> appPicture(std::string_view name) override;
    void addAppPicture(std::string name) { m_pictures.push_back(std::move(name)); }

private:
    const SimMediaLibrary& m_library;
    std::vector<ThumbnailRequest> m_thumbnails;
    std::vector<std::string> m_pictures;
};

/// Simulated document picker. File types are MIME types, from a small table of the extensions the
/// app deals in; others map to "application/octet-stream".
class SimFilePicker : public FilePicker, public SimPickerScript {
public:
    explicit SimFilePicker(SimScheduler& scheduler) : SimPickerScript(scheduler) {}

    std::string fileTypeForExtension(std::string_view extension) const override;
    PermissionState pickFiles(PathsHandler handler, const std::vector<std::string>& allowedTypes) override;
    std::string_view lastError() const override { return scriptedError(); }
};

} // namespace platform::sim
