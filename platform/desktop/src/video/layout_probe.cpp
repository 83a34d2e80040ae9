/*
 * Reads from a video file's own metadata how its picture is laid out, as a stereo arrangement and
 * a projection, without decoding a frame. The probe opens the file through libavformat, picks the
 * stream a player would show and translates its stereo and spherical side data. LayoutProbe runs
 * this on another thread, since opening may block, and is polled through done(). The two threads
 * share a cancel flag, which FFmpeg checks during its blocking calls.
 */
#include "video/layout_probe.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
}

#include <chrono>
#include <cstdint>

namespace platform::desktop::video {

namespace {

// From libavformat 61 stream side data lives in the codec parameters. The bytes returned belong to
// the stream, so they are valid only while its context is open.
const std::uint8_t* sideData(const AVStream& stream, AVPacketSideDataType type, std::size_t& size) {
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    const AVPacketSideData* data =
        av_packet_side_data_get(stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data, type);
    size = data != nullptr ? data->size : 0;
    return data != nullptr ? data->data : nullptr;
#else
    return av_stream_get_side_data(&stream, type, &size);
#endif
}

// FFmpeg's interrupt callback: a nonzero result makes the blocking call give up.
int stopRequested(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// The video stream a player shows: the best one, never a cover picture.
const AVStream* pictureStream(const AVFormatContext& context) {
    const AVStream* found = nullptr;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream* stream = context.streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0)
            continue;
        // The first video stream stands until one marked default replaces it: with a cover, A and
        // a default B the answer is B; with no default it is A.
        if (found == nullptr || (stream->disposition & AV_DISPOSITION_DEFAULT) != 0)
            found = stream;
        if ((stream->disposition & AV_DISPOSITION_DEFAULT) != 0)
            break;
    }
    return found;
}

} // namespace

std::optional<FilmLayout> probeFilmLayout(const std::string& path, const std::atomic<bool>* cancelled) {
    // Allocated by hand so that the interrupt callback is in place before avformat_open_input,
    // which can itself block.
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr)
        return std::nullopt;
    if (cancelled != nullptr) {
        raw->interrupt_callback.callback = stopRequested;
        // The cast only fits the void pointer; stopRequested() does not write to the flag. The
        // flag must outlive this call.
        raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancelled);
    }
    // Frees the context itself when it fails.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return std::nullopt;
    const std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    const AVStream* stream = pictureStream(*context);
    if (stream == nullptr)
        return std::nullopt;

    std::optional<StereoLayout> stereo;
    std::size_t size = 0;
    if (const auto* data = sideData(*stream, AV_PKT_DATA_STEREO3D, size);
        data != nullptr && size >= sizeof(AVStereo3D)) {
        const auto& s3d = *reinterpret_cast<const AVStereo3D*>(data);
        // The layouts here have the left eye first; a frame with the right eye first would be seen
        // with the depth turned inside out.
        if ((s3d.flags & AV_STEREO3D_FLAG_INVERT) == 0) {
            // Other stereo types leave the value empty, as if the file had said nothing.
            if (s3d.type == AV_STEREO3D_2D)
                stereo = StereoLayout::Mono;
            else if (s3d.type == AV_STEREO3D_SIDEBYSIDE)
                stereo = StereoLayout::SideBySide;
            else if (s3d.type == AV_STEREO3D_TOPBOTTOM)
                stereo = StereoLayout::OverUnder;
        }
    }
    std::optional<Projection> projection;
    if (const auto* data = sideData(*stream, AV_PKT_DATA_SPHERICAL, size);
        data != nullptr && size >= sizeof(AVSphericalMapping)) {
        const auto& sphere = *reinterpret_cast<const AVSphericalMapping*>(data);
        if (sphere.projection == AV_SPHERICAL_EQUIRECTANGULAR) {
            projection = Projection::Sphere;
        } else if (sphere.projection == AV_SPHERICAL_EQUIRECTANGULAR_TILE) {
            // Bounds are fractions of the whole width in 0.32 fixed point.
            const double cropped = (double(sphere.bound_left) + double(sphere.bound_right)) / 4294967296.0;
            // Bounds of 0x40000000 on each side crop a quarter each; half the width remains, which
            // is a hemisphere. Above three quarters it counts as a full sphere.
            projection = 1.0 - cropped <= 0.75 ? Projection::Hemisphere : Projection::Sphere;
        }
    }
    // An empty result means the file states nothing usable, which the caller can tell from a
    // stated flat mono film.
    if (!stereo && !projection)
        return std::nullopt;

    return FilmLayout{.stereo = stereo.value_or(StereoLayout::Mono),
                      .projection = projection.value_or(Projection::Flat)};
}

LayoutProbe::LayoutProbe(std::string path) : m_cancelled(std::make_shared<std::atomic<bool>>(false)) {
    // The task holds its own path and a share of the flag, so it does not touch this object while
    // running.
    m_future = std::async(std::launch::async, [path = std::move(path), cancelled = m_cancelled] {
        return probeFilmLayout(path, cancelled.get());
    });
}

LayoutProbe::~LayoutProbe() {
    // The future of std::async waits for its task when destroyed, so the flag is set first to cut
    // that wait short.
    m_cancelled->store(true);
}

bool LayoutProbe::done() {
    if (m_done)
        return true;
    // A zero wait only polls, so a caller can ask every frame without stalling.
    if (!m_future.valid() || m_future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    // get() empties the future, so m_done must answer later calls.
    m_result = m_future.get();
    m_done = true;
    return true;
}

} // namespace platform::desktop::video
