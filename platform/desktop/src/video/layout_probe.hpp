#pragma once

// What a film file's own metadata says of its stereo layout and projection, read with libavformat.

#include "platform/film_layout.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace platform::desktop::video {

/// Whether a frame that holds two pictures side by side (or over each other) holds them at full
/// resolution or squeezed to half, judged from the frame's display shape (width over height, sample
/// aspect and rotation applied), since the metadata does not say. Read as full, one picture is half
/// the frame's width (or height); read as half, it is the frame's own shape. The reading whose
/// picture is nearer (by ratio) to the shape such a film's pictures have wins: 16:9 for a flat film
/// (so a side-by-side frame of about 2.5:1 or wider, 32:9 from two 16:9 pictures, 8:3 from two 4:3
/// ones, is full; a 16:9 or 2.39:1 frame is half), 1:1 for each half of a 180 degree film, 2:1 for a
/// 360 one. A shape that is not a positive finite number reads as full.
StereoLayout stereoOfFrame(StereoLayout stereo, double frameAspect, Projection projection);

/// Opens `path` (a file name, never handed to a shell or taken for a URL: the caller makes it
/// absolute) and reads its video stream's side data from the container's header: AV_PKT_DATA_STEREO3D
/// (Matroska's StereoMode and MP4's st3d both arrive as it) for side by side and top-bottom, and
/// AV_PKT_DATA_SPHERICAL (MP4's sv3d, Matroska's Projection) for an equirectangular picture, a 180
/// degree one being equirectangular with half its width cropped away by its left and right bounds.
/// Other kinds (frame sequences, checkerboards, quincunx, lines, columns; cube maps) and pictures
/// whose eyes are swapped say nothing. The stream's info is looked for only when the header does not
/// give the frame's size. None when the file cannot be opened, has no video, or says nothing.
/// `cancelled`, when given, stops the reading early (the result is then none). Any thread.
std::optional<FilmLayout> probeFilmLayout(const std::string& path, const std::atomic<bool>* cancelled = nullptr);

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
