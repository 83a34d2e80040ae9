// The film's own word on its layout: Matroska's StereoMode as ffmpeg writes it, and MP4's st3d and
// sv3d boxes, which the ffmpeg program of Debian 12 cannot be told to write, added here with
// libavformat while remuxing.

#include "video/layout_probe.hpp"

#include "platform/desktop/process.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
}

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop::video {
namespace {

namespace fs = std::filesystem;

// Makes small films with ffmpeg and remuxes some of them with side data, then compares what the
// probe reads with the layout put in. The tests share one directory, made once for the suite and
// removed at its end, so the file names must differ between tests.
class LayoutProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("matinee-layout-probe-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot upset the
        // test run.
        fs::remove_all(dir, ignored);
    }

    // One frame of `size`, with `extra` options before the output name; empty when ffmpeg fails.
    static std::string film(const std::string& name, const std::string& size,
                            std::vector<std::string> extra) {
        const std::string path = (dir / name).string();
        std::vector<std::string> argv = {"ffmpeg",    "-hide_banner",
                                         "-loglevel", "error",
                                         "-nostdin",  "-y",
                                         "-f",        "lavfi",
                                         "-i",        "testsrc2=s=" + size + ":r=1:d=1",
                                         "-frames:v", "1",
                                         "-c:v",      "mpeg4"};
        // ffmpeg applies output options to the file name that follows them, so the extra ones have
        // to come before the path.
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(path);
        const ProcessResult result = Process::run(argv);
        if (!result.succeeded()) {
            // Records the failure without leaving the test, since a fatal assertion cannot be used
            // in a function that returns a string. Callers stop on the empty path.
            ADD_FAILURE() << "ffmpeg: " << result.err << result.error;
            return {};
        }
        return path;
    }

    // `from` remuxed into an MP4 whose video stream carries this side data.
    static std::string withSideData(const std::string& from, const std::string& name,
                                    std::optional<AVStereo3DType> stereo,
                                    std::optional<AVSphericalMapping> sphere) {
        const std::string path = (dir / name).string();
        AVFormatContext* in = nullptr;
        if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0)
            return {};
        avformat_find_stream_info(in, nullptr);
        AVFormatContext* out = nullptr;
        avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str());
        // From here on, ok carries the first failure forward: later steps are skipped, while the
        // clean-up at the end still runs.
        bool ok = out != nullptr;
        // st3d and sv3d are written only when asked for beyond the standard.
        if (ok)
            out->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
            AVStream* stream = avformat_new_stream(out, nullptr);
            ok =
                stream != nullptr && avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar) >= 0;
            if (!ok)
                break;
            // The tag copied from the source belongs to its container. Zero lets the MP4 muxer
            // choose its own.
            stream->codecpar->codec_tag = 0;
            // Only a wish: the muxer may pick another time base when the header is written.
            stream->time_base = in->streams[i]->time_base;
            if (stereo) {
                AVStereo3D* s3d = av_stereo3d_alloc();
                s3d->type = *stereo;
                // On success the stream takes over the buffer, so it is not freed here. The same
                // goes for the mapping below.
                ok = av_stream_add_side_data(stream, AV_PKT_DATA_STEREO3D,
                                             reinterpret_cast<std::uint8_t*>(s3d), sizeof(AVStereo3D)) >= 0;
            }
            if (sphere && ok) {
                // The library reports the size it allocated, and that size is passed on with the
                // side data.
                std::size_t size = 0;
                AVSphericalMapping* mapping = av_spherical_alloc(&size);
                *mapping = *sphere;
                ok = av_stream_add_side_data(stream, AV_PKT_DATA_SPHERICAL,
                                             reinterpret_cast<std::uint8_t*>(mapping), size) >= 0;
            }
        }
        ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
        // The streams and their side data must be complete before this call. Afterwards the output
        // time bases are final.
        ok = ok && avformat_write_header(out, nullptr) >= 0;
        AVPacket* packet = av_packet_alloc();
        while (ok && av_read_frame(in, packet) >= 0) {
            // Timestamps count in the input stream's units and must be converted to the units the
            // muxer settled on. Without this the frames would get wrong times wherever the two
            // differ.
            av_packet_rescale_ts(packet, in->streams[packet->stream_index]->time_base,
                                 out->streams[packet->stream_index]->time_base);
            // Takes over the packet's reference and leaves the packet blank, so the unref that
            // follows has nothing left to release after a write.
            ok = av_interleaved_write_frame(out, packet) >= 0;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // Finishes the MP4 with the index that readers need to find the streams.
        ok = ok && av_write_trailer(out) >= 0;
        // Freeing the context does not close the file, so it is closed first, while the context
        // still holds its handle.
        if (out != nullptr && out->pb != nullptr)
            avio_closep(&out->pb);
        avformat_free_context(out);
        avformat_close_input(&in);
        EXPECT_TRUE(ok) << "remuxing " << name;
        // The path is returned only when every step that sets ok succeeded, so an incomplete file
        // never reaches the probe.
        return ok ? path : std::string();
    }

    static AVSphericalMapping equirect(double keptAcross) {
        AVSphericalMapping mapping{};
        // The bounds are 32-bit fractions of the full width, cut equally left and right. Keeping
        // 1.0 gives 0 on each side and the plain projection; keeping 0.5 gives a quarter on each
        // side, 0.25 * 4294967296 = 1073741824, and the tiled one.
        const auto side = static_cast<std::uint32_t>((1.0 - keptAcross) / 2.0 * 4294967296.0);
        mapping.projection = side == 0 ? AV_SPHERICAL_EQUIRECTANGULAR : AV_SPHERICAL_EQUIRECTANGULAR_TILE;
        mapping.bound_left = side;
        mapping.bound_right = side;
        return mapping;
    }

    static inline fs::path dir;
};

TEST_F(LayoutProbeTest, MatroskaStereoModeReadsAsItsLayoutWhateverTheFramesShape) {
    struct Case {
        const char* name;
        const char* size;
        const char* mode; // none: no StereoMode at all
        std::optional<FilmLayout> expected;
    };
    // The 64x36 frame appears with left_right, top_bottom, mono and no mode at all, each with its
    // own answer, so a probe that went by the frame's shape would fail. A file marked mono gives a
    // layout, while one without a mark gives none.
    const Case cases[] = {
        {"sbs.mkv", "128x36", "left_right", FilmLayout{StereoLayout::SideBySide}},
        {"hsbs.mkv", "64x36", "left_right", FilmLayout{StereoLayout::SideBySide}},
        {"tb.mkv", "64x72", "top_bottom", FilmLayout{StereoLayout::OverUnder}},
        {"htb.mkv", "64x36", "top_bottom", FilmLayout{StereoLayout::OverUnder}},
        {"mono.mkv", "64x36", "mono", FilmLayout{}},
        // The eyes the other way round, and kinds not shown here, say nothing.
        {"rl.mkv", "128x36", "right_left", std::nullopt},
        {"checkerboard.mkv", "64x36", "checkerboard_rl", std::nullopt},
        {"plain.mkv", "64x36", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, as all of them share the same assertions.
        SCOPED_TRACE(c.name);
        std::vector<std::string> extra;
        if (c.mode != nullptr)
            extra = {"-metadata:s:v", std::string("stereo_mode=") + c.mode};
        const std::string path = film(c.name, c.size, extra);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(probeFilmLayout(path), c.expected);
    }
}

TEST_F(LayoutProbeTest, Mp4StereoAndSphericalBoxesGiveSideBySideOverUnderAndTheSphereOrItsHalf) {
    // Both sources are made without a stereo mode, so a layout read from the remuxed files has to
    // come from the side data added to them.
    const std::string wide = film("wide.mkv", "128x32", {});
    const std::string square = film("square.mkv", "64x64", {});
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(square.empty());
    struct Case {
        const char* name;
        // Refers to wide or square above, which have to outlive the table.
        const std::string& from;
        std::optional<AVStereo3DType> stereo;
        // The share of the full circle the picture covers: 1.0 expects a sphere, 0.5 a hemisphere,
        // and none leaves the spherical data out.
        std::optional<double> keptAcross;
        std::optional<FilmLayout> expected;
    };
    const Case cases[] = {
        {"sbs.mp4", wide, AV_STEREO3D_SIDEBYSIDE, std::nullopt, FilmLayout{StereoLayout::SideBySide}},
        {"360 sbs.mp4", wide, AV_STEREO3D_SIDEBYSIDE, 1.0,
         FilmLayout{StereoLayout::SideBySide, Projection::Sphere}},
        {"360 tb.mp4", square, AV_STEREO3D_TOPBOTTOM, 1.0,
         FilmLayout{StereoLayout::OverUnder, Projection::Sphere}},
        {"360.mp4", square, std::nullopt, 1.0, FilmLayout{StereoLayout::Mono, Projection::Sphere}},
        {"180.mp4", square, AV_STEREO3D_2D, 0.5, FilmLayout{StereoLayout::Mono, Projection::Hemisphere}},
        {"vr180.mp4", wide, AV_STEREO3D_SIDEBYSIDE, 0.5,
         FilmLayout{StereoLayout::SideBySide, Projection::Hemisphere}},
        {"nothing.mp4", wide, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty for cases without a share, and withSideData() then adds no mapping.
        std::optional<AVSphericalMapping> sphere;
        if (c.keptAcross)
            sphere = equirect(*c.keptAcross);
        const std::string path = withSideData(c.from, c.name, c.stereo, sphere);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(probeFilmLayout(path), c.expected);
    }
}

TEST_F(LayoutProbeTest, WhatIsNoFilmSaysNothingAndABackgroundProbeGivesTheSameAnswer) {
    // Three inputs that are no film: text under a film's extension, a path that does not exist,
    // and a directory. Each must give an empty answer, not an error.
    const std::string notes = (dir / "notes.mkv").string();
    std::ofstream(notes) << "Not a film.\n";
    EXPECT_EQ(probeFilmLayout(notes), std::nullopt);
    EXPECT_EQ(probeFilmLayout((dir / "nowhere.mkv").string()), std::nullopt);
    EXPECT_EQ(probeFilmLayout(dir.string()), std::nullopt);

    const std::string path = film("background.mkv", "128x36", {"-metadata:s:v", "stereo_mode=left_right"});
    LayoutProbe probe("file:" + path);
    // Polls about every millisecond, for some two seconds at least, so a probe that never finishes
    // fails the test and does not hang it.
    for (int i = 0; i < 2000 && !probe.done(); ++i)
        ::usleep(1000);
    // Fatal, so that result() is read only from a finished probe.
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.result(), FilmLayout{StereoLayout::SideBySide});
    // Dropped before it is done, it stops without a wait for the disk.
    { LayoutProbe dropped("file:" + path); }
}

} // namespace
} // namespace platform::desktop::video
