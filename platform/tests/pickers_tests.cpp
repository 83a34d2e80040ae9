/*
 * Checks the simulated pickers and thumbnails through the service interfaces, while the sim side
 * scripts answers and reads back what was recorded. A pick only queues its result; the pump at the
 * start of the next step runs the handler, so the tests assert before and after a step. Received
 * collects the deliveries together with the engine's frame count, which shows when they came.
 */
#include "probe.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::PermissionState;
using platform::PickedPaths;
using platform_test::SimFixture;

namespace {

// Records each delivery with the engine frame it arrived in.
struct Received {
    std::vector<PickedPaths> results;
    std::vector<std::uint64_t> frames;
    // The handler captures this object and the engine by reference, so both must stay in place
    // until the last delivery.
    platform::PathsHandler handler(const engine::Engine& engine) {
        return [this, &engine](PickedPaths paths) {
            results.push_back(std::move(paths));
            frames.push_back(engine.frameCount());
        };
    }
};

TEST(SimPickers, GalleryDeliversScriptedPathsBetweenFramesNeverInsideTheCall) {
    SimFixture f;
    f.sim.gallery.answerNext({"/dcim/a.mp4", "/dcim/b.mp4", "/dcim/c.mp4"});
    Received got;
    PermissionState permission{};
    // The pick is made inside a frame, as app code would make it, so the checks can tell delivery
    // during the call from delivery later in that frame.
    f.inFrame([&] {
        permission = f.services.gallery.pickVideos(got.handler(f.engine), "Select any 2 videos", "video/*");
        EXPECT_TRUE(got.results.empty()) << "delivered inside the call";
    });
    EXPECT_EQ(permission, PermissionState::Granted);
    EXPECT_TRUE(got.results.empty()) << "delivered within the frame that asked";

    // step() pumps before it advances the engine, so the handler sees a frame count of 1 although
    // frame 2 has run when step() returns.
    f.sim.step(SimFixture::kDt);
    ASSERT_EQ(got.results.size(), 1u);
    EXPECT_EQ(got.frames[0], 1u) << "runs after frame 1, before frame 2";
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(got.results[0].has_value());
    EXPECT_EQ(*got.results[0], (std::vector<std::string>{"/dcim/a.mp4", "/dcim/b.mp4", "/dcim/c.mp4"}));

    ASSERT_EQ(f.sim.gallery.picks().size(), 1u);
    EXPECT_EQ(f.sim.gallery.picks()[0].title, "Select any 2 videos");
    EXPECT_EQ(f.sim.gallery.picks()[0].mimeType, "video/*");

    // Further pumps must not deliver the same answer again.
    f.sim.run(3, SimFixture::kDt);
    EXPECT_EQ(got.results.size(), 1u) << "a handler runs once";
}

TEST(SimPickers, EveryPermissionStateIsReturnedAtOnceAndPathsStillFollow) {
    // Denied is included on purpose: the sim reports the state but still delivers the scripted
    // paths.
    for (const PermissionState state :
         {PermissionState::Denied, PermissionState::Granted, PermissionState::ShouldAsk}) {
        SCOPED_TRACE(std::string(platform::permissionName(state)));
        SimFixture f;
        f.sim.filePicker.setPermission(state);
        f.sim.filePicker.answerNext({"/docs/a.srt"});
        Received got;
        EXPECT_EQ(f.services.filePicker.pickFiles(got.handler(f.engine), {"application/x-subrip"}), state);
        // The state is recorded with the pick during the call, so it can be read before any step.
        EXPECT_EQ(f.sim.filePicker.picks()[0].permission, state);
        f.sim.step(SimFixture::kDt);
        ASSERT_EQ(got.results.size(), 1u);
        EXPECT_TRUE(got.results[0].has_value());
    }
}

TEST(SimPickers, PermissionNamesAreTheLoggedTexts) {
    EXPECT_EQ(platform::permissionName(PermissionState::Denied), "Denied");
    EXPECT_EQ(platform::permissionName(PermissionState::Granted), "Granted");
    EXPECT_EQ(platform::permissionName(PermissionState::ShouldAsk), "ShouldAsk");
}

TEST(SimPickers, CancellationArrivesAsNoneAndAnEmptyPickAsAnEmptyList) {
    SimFixture f;
    // Scripted answers are used in the order they were added, so the first pick is cancelled and
    // the second gets an empty list.
    f.sim.gallery.cancelNext();
    f.sim.gallery.answerNext({});
    Received got;
    f.services.gallery.pickVideos(got.handler(f.engine), "t", "video/*");
    f.services.gallery.pickVideos(got.handler(f.engine), "t", "video/*");
    f.sim.step(SimFixture::kDt);
    ASSERT_EQ(got.results.size(), 2u);
    // A cancelled pick has no value at all, while a pick of nothing has a value that is an empty
    // list; handlers must tell them apart.
    EXPECT_FALSE(got.results[0].has_value());
    ASSERT_TRUE(got.results[1].has_value());
    EXPECT_TRUE(got.results[1]->empty());
}

TEST(SimPickers, UnscriptedPickStaysOpenUntilTheTestAnswersIt) {
    SimFixture f;
    Received got;
    f.services.filePicker.pickFiles(got.handler(f.engine), {"application/x-subrip"});
    f.services.filePicker.pickFiles(got.handler(f.engine), {"application/x-subrip"});
    // Nothing is scripted, so both handlers stay open however many frames pass.
    f.sim.run(5, SimFixture::kDt);
    EXPECT_TRUE(got.results.empty());
    EXPECT_EQ(f.sim.filePicker.openPicks(), 2u);

    // cancel() settles the older pick and answer() the newer one, which leaves none for the third
    // call and makes it return false.
    EXPECT_TRUE(f.sim.filePicker.cancel());
    EXPECT_TRUE(f.sim.filePicker.answer({"/docs/en.srt", "/docs/fr.srt"}));
    EXPECT_FALSE(f.sim.filePicker.answer({"/docs/x.srt"})) << "no pick left open";
    EXPECT_TRUE(got.results.empty()) << "answers wait for the next pump";
    f.sim.step(SimFixture::kDt);
    ASSERT_EQ(got.results.size(), 2u);
    EXPECT_FALSE(got.results[0].has_value()) << "oldest pick answered first";
    EXPECT_EQ(*got.results[1], (std::vector<std::string>{"/docs/en.srt", "/docs/fr.srt"}));
}

TEST(SimPickers, HandlerThatThrowsIsLoggedAndOthersStillRun) {
    SimFixture f;
    f.sim.gallery.answerNext({"/a.mp4"});
    f.sim.gallery.answerNext({"/b.mp4"});
    int ran = 0;
    // The throwing handler is queued first, so the second one running shows that the exception did
    // not stop the rest of the queue.
    f.services.gallery.pickVideos([](PickedPaths) { throw std::runtime_error("boom"); }, "t", "video/*");
    f.services.gallery.pickVideos([&](PickedPaths) { ++ran; }, "t", "video/*");
    f.sim.step(SimFixture::kDt);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(f.engine.log().contains("platform result handler failed: boom", engine::LogLevel::Error));
}

TEST(SimPickers, FileTypeOfAnExtension) {
    SimFixture f;
    EXPECT_EQ(f.services.filePicker.fileTypeForExtension("srt"), "application/x-subrip");
    // Upper case must give the same type as lower case.
    EXPECT_EQ(f.services.filePicker.fileTypeForExtension("SRT"), "application/x-subrip");
    EXPECT_EQ(f.services.filePicker.fileTypeForExtension("vtt"), "text/vtt");
    EXPECT_EQ(f.services.filePicker.fileTypeForExtension("zzz"), "application/octet-stream");
}

TEST(SimThumbnails, ReadableVideosGiveATextureOfTheRequestedSizeOthersNone) {
    SimFixture f;
    f.sim.media.addVideo("/dcim/wide.mp4", {.width = 1920, .height = 1080});
    f.sim.media.addVideo("/dcim/tall.mp4", {.width = 720, .height = 1280});

    struct Case {
        const char* path;
        int maxSize;
        int width;
        int height;
    };
    // A size of -1 selects the default longer side of 256: 1920x1080 gives 1080 * 256 / 1920 = 144
    // for the height, and 720x1280 gives 144 for the width.
    for (const Case c : {Case{"/dcim/wide.mp4", -1, 256, 144}, Case{"/dcim/wide.mp4", 640, 640, 360},
                         Case{"/dcim/tall.mp4", -1, 144, 256}}) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxSize));
        auto texture = f.services.gallery.videoThumbnail(c.path, c.maxSize, -1.0, true);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        // Four bytes per pixel, so 256x144 needs 147456 bytes.
        EXPECT_EQ(texture->rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
    }
    // A path the library lacks gives no texture, yet the request still counts in the total below.
    EXPECT_EQ(f.services.gallery.videoThumbnail("/dcim/missing.mp4"), nullptr);

    // Defaults are the service's (-1), and every request is recorded.
    f.services.gallery.videoThumbnail("/dcim/wide.mp4");
    const auto& last = f.sim.gallery.thumbnailRequests().back();
    EXPECT_EQ(last.maxSize, -1);
    EXPECT_EQ(last.captureTimeSeconds, -1.0);
    EXPECT_TRUE(last.markNonReadable);
    // Three requests from the loop, one for the missing file and one with the defaults.
    EXPECT_EQ(f.sim.gallery.thumbnailRequests().size(), 5u);
}

} // namespace
