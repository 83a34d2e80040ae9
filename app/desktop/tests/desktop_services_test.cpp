#include "desktop/desktop_services.hpp"

#include "engine/engine.hpp"
#include "flow/storage_scenemanager.hpp"
#include "platform/desktop/input_mapper.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::desktop {
namespace {

using ::testing::ElementsAre;

struct Picked {
    int calls = 0;
    platform::PickedPaths paths;
};

platform::PathsHandler into(Picked& picked) {
    return [&picked](platform::PickedPaths paths) {
        ++picked.calls;
        picked.paths = std::move(paths);
    };
}

class DesktopServicesTest : public ::testing::Test {
protected:
    engine::Engine engine;
    platform::desktop::HeadPose head;
};

TEST_F(DesktopServicesTest, EveryPickIsAnsweredWithTheCommandLinesFilesAtTheNextPump) {
    DesktopServices services(engine, head, platform::Orientation::Portrait, {"/v/a.mp4", "/v/b.mkv"},
                             std::vector<std::string>{"/s/a.srt"});
    Picked videos, subtitles;
    for (int round = 0; round < 2; ++round) {
        services.gallery.pickVideos(into(videos), "Select", "video/*");
        services.filePicker.pickFiles(into(subtitles), {"application/x-subrip"});
        EXPECT_EQ(videos.calls, round) << "never inside the call";
        services.pump();
        EXPECT_EQ(videos.calls, round + 1);
        EXPECT_EQ(subtitles.calls, round + 1);
    }
    EXPECT_EQ(videos.paths, (std::vector<std::string>{"/v/a.mp4", "/v/b.mkv"}));
    EXPECT_EQ(subtitles.paths, (std::vector<std::string>{"/s/a.srt"}));
    EXPECT_NE(services.media.find("/v/b.mkv"), nullptr) << "the picked videos can be played";
}

TEST_F(DesktopServicesTest, WithoutFilesTheDemoVideosAndNoSubtitlesAnswer) {
    DesktopServices services(engine, head, platform::Orientation::Portrait, {}, std::nullopt);
    Picked videos, subtitles;
    services.gallery.pickVideos(into(videos), "Select", "video/*");
    services.filePicker.pickFiles(into(subtitles), {});
    services.pump();
    EXPECT_EQ(videos.paths, demoVideos());
    ASSERT_TRUE(subtitles.paths.has_value()) << "an empty pick, not a cancelled one";
    EXPECT_TRUE(subtitles.paths->empty());
    for (const std::string& demo : demoVideos())
        EXPECT_NE(services.media.find(demo), nullptr);
}

TEST_F(DesktopServicesTest, StartingPastTheStorageScreenTakesTheFirstVideoAsChosen) {
    DesktopServices services(engine, head, platform::Orientation::Portrait, {"/v/a.mp4", "/v/b.mkv"},
                             std::nullopt);
    StorageScenemanager::subPaths.reset();
    services.pretendPicked();
    EXPECT_EQ(StorageScenemanager::videoPaths, (std::vector<std::string>{"/v/a.mp4", "/v/b.mkv"}));
    EXPECT_EQ(StorageScenemanager::videoPath, "/v/a.mp4");
    EXPECT_FALSE(StorageScenemanager::subPaths.has_value());
    StorageScenemanager::videoPaths.reset();
    StorageScenemanager::videoPath.reset();
}

TEST_F(DesktopServicesTest, APlayingVideoIsPaintedOncePerShownFrame) {
    DesktopServices services(engine, head, platform::Orientation::Portrait, {"/v/a.mp4"}, std::nullopt);
    platform::VideoPlayer& player = services.videoPlayers.addVideoPlayer(engine.createObject("screen"));
    player.setSource("/v/a.mp4");
    engine.step(0.01f);
    EXPECT_EQ(services.paintVideos(), 0) << "not prepared: nothing to show";

    player.play();
    engine.step(0.001f);
    EXPECT_EQ(services.paintVideos(), 1);
    EXPECT_FALSE(player.outputTexture()->rgba.empty());
    EXPECT_EQ(services.paintVideos(), 0) << "the same frame again";
    engine.step(0.001f); // 30 frames per second: still the first frame
    EXPECT_EQ(services.paintVideos(), 0);
    engine.step(0.04f);
    EXPECT_EQ(services.paintVideos(), 1);
}

} // namespace
} // namespace app::desktop
