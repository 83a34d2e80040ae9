/*
 * Feeds a simulated player good, damaged and missing files and checks that the notice's label is
 * active only while the player reports an error, and then carries that error's text. Each open
 * sets the source, prepares it and steps the simulation, so the outcome has reached the label
 * before the checks read it.
 */
#include "theatre/video_error_notice.hpp"

#include "engine/engine.hpp"
#include "engine/ui/builder.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

namespace app {
namespace {

// A screen whose player plays one good file and one that exists but cannot be decoded, and the
// notice's label on a canvas in front of it.
class VideoErrorNoticeTest : public ::testing::Test {
protected:
    VideoErrorNoticeTest() {
        sim.media.addVideo("/v/good.webm");
        sim.media.addVideo("/v/broken.webm", {.failure = "the file is damaged"});
        auto& screen = engine.createObject("Screen");
        player = &sim.videoPlayers.addVideoPlayer(screen);
        auto& canvas = engine::ui::makeCanvas(engine, {.name = "Notice"});
        label = &engine::ui::makeTextLabel(canvas.object(), {.name = "NoticeText"});
        auto& notice = canvas.object().addComponent<VideoErrorNotice>();
        notice.player = player;
        notice.label = label;
    }

    void open(const char* path) {
        player->setSource(path);
        player->prepare();
        sim.step(0.1f);
    }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    platform::VideoPlayer* player = nullptr;
    engine::ui::TextLabel* label = nullptr;
};

TEST_F(VideoErrorNoticeTest, ShowsTheReasonOnlyWhileThePlayerHasOne) {
    open("/v/good.webm");
    EXPECT_FALSE(label->object().isActive()) << "a good file shows no notice";

    open("/v/broken.webm");
    // Without this, the text comparison below could pass on two empty strings.
    ASSERT_FALSE(player->error().empty());
    EXPECT_TRUE(label->object().isActive());
    EXPECT_EQ(label->text, player->error());
    EXPECT_NE(label->text.find("broken.webm"), std::string::npos) << label->text;

    // This path was never added to the media. It follows another failure directly, so the label
    // must replace its text while already showing.
    open("/v/missing.webm");
    EXPECT_TRUE(label->object().isActive());
    EXPECT_EQ(label->text, player->error()) << "the text follows the newest reason";

    open("/v/good.webm");
    EXPECT_FALSE(label->object().isActive()) << "a file that plays takes the notice away";
}

} // namespace
} // namespace app
