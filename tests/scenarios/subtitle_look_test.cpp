// A cue reads as its author meant it: no markup on screen, at the top of the picture when placed
// there, in italic or a colour when the whole cue is; a MicroDVD file counts the film's own frames.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/video.hpp"
#include "theatre/subtitle_manager.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

using namespace engine;

class SubtitleLook : public ::testing::Test {
protected:
    SubtitleLook() {
        dir = std::filesystem::temp_directory_path() / ("matinee-subtitle-look-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~SubtitleLook() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void seat(const std::string& subtitles) {
        s.evening().subPaths = std::vector<std::string>{subtitles};
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        s.lookIntoSpace();
        s.frames(1);
    }
    platform::sim::SimVideoPlayer& player() const {
        return s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    }
    // The label after a frame at `seconds` of the film.
    ui::TextLabel& at(double seconds) {
        player().setFrame(std::int64_t(seconds * player().frameRate()));
        s.frames(2);
        return s.component<ui::TextLabel>("SubtitleText");
    }
    // Height of the display's centre above the screen's.
    float height() const { return s.object("Subtitles").transform().localPosition().y; }

    Scenario s;
    std::filesystem::path dir;
};

TEST_F(SubtitleLook, SubRipMarkupIsReadNotShown) {
    seat(write("film.srt", "1\r\n00:00:10,000 --> 00:00:12,000\r\n{\\an8}<i>&quot;Up here,&quot;</i>\r\n"
                           "<i>she said.</i>\r\n\r\n"
                           "2\r\n00:00:20,000 --> 00:00:22,000\r\n<font color=\"#ffff00\">Yellow</font> and\\Nplain\r\n\r\n"
                           "3\r\n00:00:30,000 --> 00:00:32,000\r\n<b>Loud</b> <i>and soft</i>\r\n\r\n"
                           "4\r\n00:00:40,000 --> 00:00:42,000\r\n<font color=\"#00ff00\">All green</font>\r\n"));
    const float bottom = height();

    const ui::TextLabel& top = at(11.0);
    EXPECT_EQ(top.text, "\"Up here,\"\nshe said.");
    EXPECT_TRUE(top.italic);
    EXPECT_FALSE(top.bold);
    EXPECT_EQ(top.verticalAlignment, ui::VerticalAlignment::Top);
    // Inside the picture's upper edge (the hall's screen is 5.4 m high, its centre the display's
    // parent): the whole text area below it.
    const float topPlace = height();
    EXPECT_GT(topPlace, bottom + 3.0f);
    EXPECT_LT(topPlace + top.uiRect()->rect().size().y * 0.5f * 0.001f, 2.7f);

    EXPECT_TRUE(top.runs.empty());

    // Back at the bottom with the next cue; a cue of mixed styles keeps the label plain and gives it
    // the byte ranges of its styled runs, across the line feed the lines are joined by.
    const ui::TextLabel& mixed = at(21.0);
    EXPECT_EQ(mixed.text, "Yellow and\nplain");
    EXPECT_FLOAT_EQ(height(), bottom);
    EXPECT_FALSE(mixed.italic);
    EXPECT_EQ(mixed.colour, Colour(1.0f));
    EXPECT_EQ(mixed.runs, (std::vector<ui::TextRun>{{0, 6, false, false, Colour(1.0f, 1.0f, 0.0f, 1.0f)}}));
    const ui::TextLabel& loud = at(31.0);
    EXPECT_EQ(loud.text, "Loud and soft");
    EXPECT_FALSE(loud.bold);
    EXPECT_EQ(loud.runs,
              (std::vector<ui::TextRun>{{0, 4, false, true, std::nullopt}, {5, 13, true, false, std::nullopt}}));

    const ui::TextLabel& green = at(41.0);
    EXPECT_EQ(green.text, "All green");
    EXPECT_EQ(green.colour, Colour(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(green.runs.empty());
    // The colour is the cue's, not the label's from then on.
    EXPECT_EQ(at(11.0).colour, Colour(1.0f));
}

TEST_F(SubtitleLook, MicroDvdCountsTheFilmsFrames) {
    // Frames 500 to 600 of a film at 50 frames a second: 10 to 12 s; at the rate a file without a
    // frame-rate line is otherwise read at, the cue would come some ten seconds later.
    constexpr std::string_view kFifty = "/storage/emulated/0/Movies/fifty.mkv";
    s.sim.media.addVideo(std::string(kFifty), {.frameRate = 50.0, .frameCount = 50 * 600});
    s.evening().videoPaths = std::vector<std::string>{std::string(Scenario::kFilm), std::string(kFifty)};
    s.evening().videoPath = std::string(kFifty);
    seat(write("fifty.sub", "{500}{600}{Y:i}Fifty|frames\n{1500}{1600}Later\n"));
    ASSERT_EQ(player().frameRate(), 50.0);
    const ui::TextLabel& label = at(10.5);
    EXPECT_EQ(label.text, "Fifty\nframes");
    EXPECT_TRUE(label.italic);
    EXPECT_EQ(at(30.5).text, "Later");
}

} // namespace
} // namespace scenario
