// A whole evening on the phone: the picks on the touch screen, the two selection screens in the
// headset, a seat in a theatre, the film with its subtitles, another video from the gallery, and home.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/video.hpp"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace scenario {
namespace {

using namespace engine;
using Paths = std::vector<std::string>;

constexpr std::string_view kFirst = "/storage/emulated/0/Movies/first.mp4";
constexpr std::string_view kSecond = "/storage/emulated/0/Movies/second.mp4";

class Evening : public ::testing::Test {
protected:
    Evening() {
        // The scenario picks its film; this evening starts from the splash with nothing picked.
        s.evening().videoPaths.reset();
        s.evening().videoPath.reset();
        for (std::string_view path : {kFirst, kSecond})
            s.sim.media.addVideo(std::string(path), {.frameRate = 24.0, .frameCount = 24 * 600});

        dir = std::filesystem::temp_directory_path() / ("matinee-evening-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        subtitles = (dir / "second.srt").string();
        std::ofstream(subtitles) << "1\n00:00:01,000 --> 00:00:04,000\nGood evening.\n\n"
                                    "2\n00:00:05,000 --> 00:00:08,000\nEnjoy the film.\n";
    }
    ~Evening() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // As a touch on the button would: its click, which runs the operations bound to it.
    void press(std::string_view button) { s.component<ui::Button>(button).click(); }

    // Frames until the headset runs, as the selection screens and the theatres start it.
    void untilVr() {
        for (int i = 0; i < 30 && !s.sim.vr.isRunning(); ++i)
            s.frames(1);
        ASSERT_TRUE(s.sim.vr.isRunning()) << "in " << s.engine.activeSceneName();
    }

    // Rows in the picked-videos list that are still there.
    std::size_t pickedRows() const {
        std::size_t rows = 0;
        for (Transform* row : s.object("Content").transform().children())
            rows += !row->object().destroyed() && row->object().isActive();
        return rows;
    }

    Scenario s;
    std::filesystem::path dir;
    std::string subtitles;
};

TEST_F(Evening, FromTheSplashToTheFilmAndHomeAgain) {
    s.sim.ads.succeedLoads();
    s.engine.load(app::scenes::kSplash);
    s.step(s.settings.splashWait + 0.1f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    s.step(2.1f);
    EXPECT_NE(s.engine.find("ProPopup"), nullptr) << "the paid edition is offered on the touch screen";

    // The video step: the gallery answers two videos, the layout slides to the subtitle step, and the
    // loaded advertisement shows two seconds after the pick.
    s.sim.gallery.answerNext({std::string(kFirst), std::string(kSecond)});
    press("SelectVideosButton");
    s.step(0.45f);
    EXPECT_TRUE(s.sim.gallery.picks().empty()) << "the gallery opens half a second after the press";
    s.step(0.15f);
    EXPECT_EQ(s.evening().videoPaths, (Paths{std::string(kFirst), std::string(kSecond)}));
    EXPECT_EQ(pickedRows(), 2u);
    // The gallery answered half a second after the press.
    s.step(1.6f);
    EXPECT_FLOAT_EQ(s.component<ui::UiRect>("Layout").offset().x, -1080.0f);
    EXPECT_EQ(s.sim.ads.shown(), 0);
    s.step(0.5f);
    EXPECT_EQ(s.sim.ads.shown(), 1);
    s.sim.ads.closeShown();
    s.frames(2);

    // The subtitle step: one SubRip file, then the video selection in the headset.
    s.sim.filePicker.answerNext({subtitles});
    press("SelectSubsButton");
    s.step(0.6f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
    EXPECT_EQ(s.evening().subPaths, Paths{subtitles});
    untilVr();

    // Two tiles for two videos; the one looked at grows, and a dwell chooses it.
    const auto titleOf = [&](std::string_view tile) {
        for (Transform* child : s.object(tile).transform().children())
            if (child->object().name() == "Title")
                return child->object().getComponent<ui::TextLabel>()->text;
        return std::string();
    };
    EXPECT_EQ(titleOf("VideoTile 0"), "first.mp4");
    EXPECT_EQ(titleOf("VideoTile 1"), "second.mp4");
    EXPECT_EQ(s.engine.find("VideoTile 2"), nullptr);
    EXPECT_NE(s.component<ui::RawImage>("VideoTile 0").texture, nullptr) << "its thumbnail";
    Object& tile = s.object("VideoTile 1");
    const float rest = tile.transform().localScale().x;
    s.lookAt("VideoTile 1");
    s.frames(3);
    EXPECT_GT(tile.transform().localScale().x, rest);
    ASSERT_GT(s.dwellClick("VideoTile 1"), 0);
    s.frames(2);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kTheatreSelection);
    EXPECT_EQ(s.evening().videoPath, std::string(kSecond));
    untilVr();

    // A theatre tile's dwell opens that theatre; a seat by gaze starts the chosen video.
    ASSERT_GT(s.dwellClick("TheatreTile " + std::string(app::scenes::kClassicHall)), 0);
    s.frames(2);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kClassicHall);
    untilVr();
    s.chooseSeat("Seat B4");
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    EXPECT_EQ(player.source(), kSecond);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(s.engine.ambientLight(), s.settings.lightsOutColour);

    // The subtitle under the screen follows the playback time.
    s.lookAt("Screen");
    s.step(2.0f);
    EXPECT_EQ(s.engine.find("VideoControls"), nullptr) << "the bar makes way for the film";
    ASSERT_EQ(s.subtitleFiles().options.size(), 1u) << "offered on the bar";
    ASSERT_GT(player.time(), 1.0);
    ASSERT_LT(player.time(), 4.0);
    EXPECT_EQ(s.component<ui::TextLabel>("SubtitleText").text, "Good evening.");
    player.setFrame(24 * 6);
    s.frames(2);
    EXPECT_EQ(s.component<ui::TextLabel>("SubtitleText").text, "Enjoy the film.");

    // The gallery switches the video in place.
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(2);
    ASSERT_GT(s.dwellClick("VideoTile 0"), 0);
    s.frames(3);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kClassicHall);
    EXPECT_EQ(s.evening().videoPath, std::string(kFirst));
    EXPECT_EQ(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").source(), kFirst);

    // Home: the countdown, then the touch screen with every pick still set.
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("Home"), 0);
    s.step(11.0f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    EXPECT_FALSE(s.sim.vr.isRunning());
    EXPECT_EQ(s.evening().videoPaths, (Paths{std::string(kFirst), std::string(kSecond)}));
    EXPECT_EQ(s.evening().subPaths, Paths{subtitles});
    EXPECT_EQ(s.evening().videoPath, std::string(kFirst));
}

} // namespace
} // namespace scenario
