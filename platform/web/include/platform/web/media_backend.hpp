#pragma once

#include "platform/pickers.hpp"
#include "platform/video_player.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Log;
}

namespace platform {
class MainThreadQueue;
}

namespace platform::web {

struct MediaOptions {
    /// Tallest frame uploaded, in pixels; a taller film is uploaded smaller, keeping its shape (0: the
    /// film's own size). Each upload from a <video> is a full copy, which a software WebGL pays per pixel.
    int maxFrameHeight = 540;
    /// Longer side of a thumbnail when the gallery is asked for the default (-1).
    int thumbnailSize = 192;
};

/// The browser's media half: video players on hidden <video> elements, the gallery (a file chooser for
/// videos, thumbnails drawn from a second <video>) and the document picker (a file chooser whose picks
/// are copied into the wasm file system for the subtitle readers). The web app makes one and hands its
/// parts to Services. Main thread only; needs the app's WebGL context current while players draw.
class MediaBackend {
public:
    /// `queue` receives the picks and thumbnails and must outlive the backend; so must `log` (may be null).
    MediaBackend(MainThreadQueue& queue, engine::Log* log, MediaOptions options = {});
    ~MediaBackend();
    MediaBackend(const MediaBackend&) = delete;
    MediaBackend& operator=(const MediaBackend&) = delete;

    VideoPlayers& videoPlayers();
    MediaGallery& gallery();
    FilePicker& filePicker();

    /// Once a frame, after the engine's step: players the engine did not tick (inactive ones) take in
    /// their element's news and upload a frame they have ready, and thumbnails in flight move on.
    void update();
    /// After the page's WebGL context came back from a loss: the players' textures are made again.
    void contextRestored();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::web
