// The subtitles belong to the film: another film from the theatre's gallery drops the file chosen for
// the one before, and takes a picked file named for it if there is one.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/video.hpp"
#include "theatre/subtitle_manager.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

using namespace engine;
using Paths = std::vector<std::string>;

constexpr std::string_view kSecond = "/storage/emulated/0/Movies/second.mkv";

class SubtitleSwitch : public ::testing::Test {
protected:
    SubtitleSwitch() {
        s.sim.media.addVideo(std::string(kSecond), {.frameRate = 24.0, .frameCount = Scenario::kFilmFrames});
        s.evening().videoPaths = Paths{std::string(Scenario::kFilm), std::string(kSecond)};
        dir = std::filesystem::temp_directory_path() /
              ("matinee-subtitle-switch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~SubtitleSwitch() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A file of one cue on show through the first eight minutes.
    std::string subtitleFile(const std::string& name, const std::string& line) {
        const std::string path = (dir / name).string();
        std::ofstream(path) << "1\n00:00:00,000 --> 00:08:00,000\n" << line << "\n";
        return path;
    }
    void seat(const Paths& subtitles) {
        s.evening().subPaths = subtitles;
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        lookAway();
        s.step(1.0f);
    }
    void lookAway() {
        s.lookIntoSpace();
        s.frames(1);
    }
    void galleryTile(int tile) {
        lookAway();
        ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
        s.frames(2);
        ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", tile)), 0);
        s.frames(3);
        lookAway();
        s.step(1.0f);
    }
    std::string shown() const { return s.component<ui::TextLabel>("SubtitleText").text; }
    ui::Dropdown& files() const { return s.component<ui::Dropdown>("SubtitleFiles"); }
    std::string chosenFile() const { return s.component<app::SubtitleManager>("Subtitles").pathToSrtFile; }

    Scenario s;
    std::filesystem::path dir;
};

TEST_F(SubtitleSwitch, AnotherFilmShowsNoneOfTheFirstFilmsSubtitles) {
    const std::string first = subtitleFile("film.srt", "From the first film.");
    seat({first});
    ASSERT_EQ(shown(), "From the first film.");

    galleryTile(1);
    ASSERT_EQ(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").source(), kSecond);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(chosenFile(), "");
    EXPECT_EQ(files().value(), -1);
    EXPECT_EQ(files().captionLabel->text, "Subtitles");

    // The viewer may still want that file over this film: choosing it again loads it.
    lookAway();
    ASSERT_GT(s.dwellClick("SubtitleFiles"), 0);
    lookAway();
    ASSERT_GT(s.dwellClick("Item 0: film.srt"), 0);
    s.frames(2);
    EXPECT_EQ(chosenFile(), first);
    EXPECT_EQ(shown(), "From the first film.");
}

TEST_F(SubtitleSwitch, AnotherFilmTakesTheFileNamedForIt) {
    const std::string first = subtitleFile("film.srt", "From the first film.");
    const std::string other = subtitleFile("other.srt", "From no film here.");
    const std::string second = subtitleFile("second.en.srt", "From the second film.");
    seat({first, other, second});
    ASSERT_EQ(shown(), "From the first film.");

    galleryTile(1);
    EXPECT_EQ(chosenFile(), second);
    EXPECT_EQ(files().value(), 2);
    EXPECT_EQ(shown(), "From the second film.");

    // And back: the first film's own file, not the one of the film before.
    galleryTile(0);
    EXPECT_EQ(chosenFile(), first);
    EXPECT_EQ(files().value(), 0);
    EXPECT_EQ(shown(), "From the first film.");
}

// Subtitles the viewer never picked: the film's own tracks, and a file beside the second film, which
// the backend finds when the film is chosen.
TEST_F(SubtitleSwitch, TheFilmsTracksAndAFileBesideTheNextFilmAreOfferedWithoutAPick) {
    const std::string beside = subtitleFile("second.srt", "Beside the second film.");
    s.engine.service<app::SubtitleSources>().beside = [&](const std::string& film) {
        return film == kSecond ? Paths{beside} : Paths{};
    };
    s.sim.media.addVideo(
        std::string(Scenario::kFilm),
        {.frameRate = 24.0,
         .frameCount = Scenario::kFilmFrames,
         .audioTracks = 3,
         .subtitleTracks = {{.info = {.title = "English"},
                             .cues = {{.start = 0.0, .end = 480.0, .text = "Inside the film."}}},
                            {.info = {.language = "fr"}},
                            {.info = {.title = "Signs", .text = false}}}});
    seat({});
    EXPECT_EQ(shown(), "") << "nothing chosen";
    ASSERT_EQ(files().options.size(), 3u);
    EXPECT_EQ(files().options[1].text, "Track 2 (fr)");

    lookAway();
    ASSERT_GT(s.dwellClick("SubtitleFiles"), 0);
    lookAway();
    ASSERT_GT(s.dwellClick("Item 0: English"), 0);
    s.frames(2);
    EXPECT_EQ(shown(), "Inside the film.");

    galleryTile(1);
    EXPECT_EQ(chosenFile(), beside) << "the second film's own file, found beside it";
    EXPECT_EQ(shown(), "Beside the second film.");
    ASSERT_EQ(files().options.size(), 1u) << "the first film's tracks are gone";
    EXPECT_EQ(files().options[0].text, "second.srt");
}

} // namespace
} // namespace scenario
