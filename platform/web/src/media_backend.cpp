// The browser's media half, assembled for the web app.
#include "platform/web/media_backend.hpp"

#include "platform/web/media.hpp"
#include "platform/web/video.hpp"

namespace platform::web {

// Owns the three parts by value, so the references the accessors return are good only as long as
// the backend lives. Gallery and file picker each have a pick session of their own.
struct MediaBackend::Impl {
    Impl(MainThreadQueue& queue, engine::Log* log, const MediaOptions& options)
        : players(WebVideoSettings{options.maxFrameHeight, log}), gallery(queue, log, options.thumbnailSize),
          filePicker(queue, log) {}

    WebVideoPlayers players;
    WebMediaGallery gallery;
    WebFilePicker filePicker;
};

MediaBackend::MediaBackend(MainThreadQueue& queue, engine::Log* log, MediaOptions options)
    : m_impl(std::make_unique<Impl>(queue, log, options)) {}

MediaBackend::~MediaBackend() = default;

VideoPlayers& MediaBackend::videoPlayers() {
    return m_impl->players;
}

MediaGallery& MediaBackend::gallery() {
    return m_impl->gallery;
}

FilePicker& MediaBackend::filePicker() {
    return m_impl->filePicker;
}

// Needed every frame: choosers, file copies and thumbnails are polled, and get no further without
// this call.
void MediaBackend::update() {
    m_impl->players.drawInactive();
    m_impl->gallery.update();
    m_impl->filePicker.update();
}

void MediaBackend::contextRestored() {
    // Only the players are told; the gallery's non-readable textures carry their own restore
    // function.
    m_impl->players.contextRestored();
}

} // namespace platform::web
