#pragma once

#include "engine/texture.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The storage permission as the operating system reports it when a picker opens.
enum class PermissionState { Denied, Granted, ShouldAsk };

/// "Denied", "Granted" or "ShouldAsk": the text the log lines use.
std::string_view permissionName(PermissionState state);

/// Absolute local paths in the order the user picked them, or none when the pick was cancelled.
using PickedPaths = std::optional<std::vector<std::string>>;
/// Called once per pick, on the main thread, never inside the call that opened the picker. It may run
/// after the requesting behaviour's scene is gone: capture a Ref, not a raw pointer.
using PathsHandler = std::function<void(PickedPaths)>;

/// The system's media gallery picker and its video thumbnail service. Main thread only.
class MediaGallery {
public:
    virtual ~MediaGallery() = default;

    /// Opens the gallery for several videos; returns the permission state at once and delivers the
    /// paths later through `handler`. `title` is shown to the user only; `mimeType` filters the items
    /// ("video/*").
    virtual PermissionState pickVideos(PathsHandler handler, std::string_view title,
                                       std::string_view mimeType) = 0;

    /// A thumbnail of the video at `path`, or null when it is not a video the service can read.
    /// `maxSize` in pixels for the longer side, `captureTimeSeconds` into the video; -1 for either
    /// means the service's default. `markNonReadable` asks for a texture whose pixels stay on the GPU.
    /// The pixels may arrive on a later frame (the texture's revision changes when they do).
    virtual std::shared_ptr<engine::Texture> videoThumbnail(std::string_view path, int maxSize = -1,
                                                            double captureTimeSeconds = -1.0,
                                                            bool markNonReadable = true) = 0;

    /// A message for the user when the last pick could not even open a picker; empty otherwise.
    virtual std::string_view lastError() const { return {}; }

    /// A picture that comes with the app, by name (a theatre's, by its scene name), with its pixels;
    /// null when the app has no picture of that name.
    virtual std::shared_ptr<engine::Texture> appPicture(std::string_view name) {
        (void)name;
        return nullptr;
    }
};

/// The system's document picker. Main thread only.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    /// The picker's file type for a file-name extension given without the dot ("srt").
    virtual std::string fileTypeForExtension(std::string_view extension) const = 0;

    /// Opens the picker for several files of `allowedTypes` (values of fileTypeForExtension); returns
    /// the permission state at once and delivers the paths later through `handler`.
    virtual PermissionState pickFiles(PathsHandler handler, const std::vector<std::string>& allowedTypes) = 0;

    /// A message for the user when the last pick could not even open a picker; empty otherwise.
    virtual std::string_view lastError() const { return {}; }
};

} // namespace platform
