#pragma once

// What a film file's own metadata says of its stereo layout and projection, read with libavformat.

#include "platform/film_layout.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace platform::desktop::video {

/// Opens `path` (a name libavformat opens, never handed to a shell: the player gives "file:" and an
/// absolute path, so that no part of it is taken for a protocol) and reads its video stream's side
/// data from the container's header alone: AV_PKT_DATA_STEREO3D (Matroska's StereoMode and MP4's st3d
/// both arrive as it) for side by side and top-bottom, and AV_PKT_DATA_SPHERICAL (MP4's sv3d,
/// Matroska's Projection) for an equirectangular picture, a 180 degree one being equirectangular with
/// half its width cropped away by its left and right bounds. The metadata does not say whether a pair
/// of pictures is at full resolution or squeezed: side by side reads as SideBySide and top-bottom as
/// OverUnder, for the app to judge by the frame's shape as the player shows it (a Matroska file's
/// display size may already be one eye's). Other kinds (frame sequences, checkerboards, quincunx,
/// lines, columns; cube maps) and pictures whose eyes are swapped say nothing. None when the file
/// cannot be opened, has no video, or says nothing. `cancelled`, when given, stops the reading early
/// (the result is then none). Any thread.
std::optional<FilmLayout> probeFilmLayout(const std::string& path,
                                          const std::atomic<bool>* cancelled = nullptr);

/// A probe on a thread of its own, so that no frame waits for the disk. Dropping it asks the reading
/// to stop and waits for it.
class LayoutProbe {
public:
    explicit LayoutProbe(std::string path);
    ~LayoutProbe();
    LayoutProbe(const LayoutProbe&) = delete;
    LayoutProbe& operator=(const LayoutProbe&) = delete;

    /// True once read; result() then holds what the file says.
    bool done();
    const std::optional<FilmLayout>& result() const { return m_result; }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::future<std::optional<FilmLayout>> m_future;
    std::optional<FilmLayout> m_result;
    bool m_done = false;
};

} // namespace platform::desktop::video
