/*
 * Runs the subtitle manager against a simulated player that stands at a chosen millisecond, with
 * real subtitle files in a temporary folder. A test puts paths into the evening and adjusts the
 * fixture's members, then calls enter(), which builds the scene from them; whatever the scene
 * builder reads has to be set before that. From there at() moves the player, runs one frame and
 * returns the label, and choose() clicks an option of the drop-down. A second fixture gives the
 * film subtitle tracks of its own, and the cue index is compared with a plain walk over the list,
 * without an engine.
 */
#include "common/evening.hpp"
#include "scenes/subtitle_display.hpp"
#include "theatre/cue_index.hpp"
#include "theatre/subtitle_manager.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace app::test {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using subtitles::SubtitleItem;

constexpr float kFrame = 0.02f;
// A thousand frames a second, so that a frame number is a position in milliseconds.
const std::string kFilm = "/videos/film.mp4";

// 38 bytes in all, the limit that the size test sets; a change to this text has to be matched
// there.
const char* const kHello = R"(1
00:00:01,000 --> 00:00:03,000
Hello
)";

// One and Two overlap from 2 to 3 s, Inner lies wholly within Two, and 4 to 6 s is a gap. The last
// cue has two lines.
const char* const kOverlapping = R"(1
00:00:01,000 --> 00:00:03,000
One

2
00:00:02,000 --> 00:00:04,000
Two

3
00:00:02,500 --> 00:00:02,600
Inner

4
00:00:06,000 --> 00:00:07,000
Line A
Line B
)";

// Same times as Hello, so at a given position the words alone tell which of the two files is
// loaded.
const char* const kOther = R"(1
00:00:01,000 --> 00:00:03,000
Other file
)";

/// A theatre-like scene with a screen player stopped at a chosen millisecond, the subtitle display
/// under the screen, and subtitle files written to a private temporary folder.
class SubtitleManagerTest : public ::testing::Test {
protected:
    SubtitleManagerTest() {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders; a folder left under the same name is removed first.
        dir = fs::temp_directory_path() / ("matinee-subtitles-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        sim.media.addVideo(kFilm, {.frameRate = 1000.0, .frameCount = 100000, .audioTracks = 1});
        // Runs when the scene is loaded, not here, so it sees the members as the test has set them
        // by then. It also renews the raw pointers on each load, which lets a test enter more than
        // once.
        engine.registerScene("theatre", [this](engine::Engine& e) {
            engine::Object& screen = e.createObject({.name = "Screen", .position = {0.0f, 3.0f, 10.0f}});
            engine::Object& playerObject = e.createObject({.name = "VideoPlayer", .parent = &screen});
            player =
                &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(playerObject));
            player->setSource(kFilm);
            if (!prepareLater)
                player->prepare();
            display = &scenes::addSubtitleDisplay(e, screen, settings, *player);
            manager = display->getComponent<SubtitleManager>();
            if (backgroundAbove)
                manager->backgroundAboveBytes = *backgroundAbove;
            label = manager->sub.get();
            dropdown = manager->subDropdown.get();
            // A marker that none of the subtitle files contains: a label still reading this was
            // left alone, while an empty one was cleared.
            label->text = "scene text";
            // These go in before the display's first frame, so they come ahead of the options
            // added for files and tracks.
            if (!ownOptions.empty())
                dropdown->addOptions(ownOptions);
        });
    }

    ~SubtitleManagerTest() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path path = dir / name;
        // Binary mode keeps the bytes as given, which the size limit and the decoder test count
        // on. The temporary stream closes at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    /// Loads the scene and runs its first frame, in which the display sets itself up.
    void enter() {
        engine.load("theatre");
        sim.step(kFrame);
    }

    /// The label after a frame at `milliseconds` of playback.
    std::string at(std::int64_t milliseconds) {
        // At a thousand frames a second, frame 2001 is 2001 ms. Exactly one frame follows, so the
        // returned text is what the manager makes of that position at once.
        player->setFrame(milliseconds);
        sim.step(kFrame);
        return label->text;
    }

    std::string caption() const { return dropdown->captionLabel->text; }

    std::vector<std::string> optionTexts() const {
        std::vector<std::string> texts;
        for (const auto& option : dropdown->options)
            texts.push_back(option.text);
        return texts;
    }

    std::size_t errorLines() {
        std::size_t n = 0;
        for (const auto& line : engine.log().lines())
            n += line.level == LogLevel::Error;
        return n;
    }

    /// Chooses option `index` the way a gaze click does: opens the list and clicks its item.
    void choose(int index) {
        // The list is opened first so that its items are there to be clicked. An index past the
        // end makes at() throw, which fails the test.
        dropdown->show();
        engine::ui::PointerEvent click;
        dropdown->itemObjects()
            .at(static_cast<std::size_t>(index))
            ->getComponent<engine::ui::DropdownItem>()
            ->onPointerClick(click);
    }

    /// Steps frames until the background load is picked up; false when it never is.
    bool loaded() {
        // The limit is in real time, as the file is read on a real thread while the frames are
        // simulated; the short sleep below gives that thread a chance to run. With nothing loading
        // the answer is true at once, so the call also suits files read within the frame.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (manager->loading()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sim.step(kFrame);
        }
        return true;
    }

    fs::path dir;
    std::vector<std::string> ownOptions;
    Settings settings;
    // None keeps the manager's own threshold; a value replaces it when the scene is built, and 0
    // sends even the smallest test file to the background.
    std::optional<std::uint64_t> backgroundAbove;
    /// The player is prepared by the test, after the display has loaded its first file.
    bool prepareLater = false;
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    // These point into the scene built last and are null until the first enter(); the fixture does
    // not own them.
    platform::sim::SimVideoPlayer* player = nullptr;
    engine::Object* display = nullptr;
    SubtitleManager* manager = nullptr;
    engine::ui::TextLabel* label = nullptr;
    engine::ui::Dropdown* dropdown = nullptr;
};

TEST_F(SubtitleManagerTest, ACueShowsFromJustAfterItsStartToItsEndAndGoesThen) {
    evening(engine).subPaths = std::vector{write("hello.srt", kHello)};
    enter();
    ASSERT_TRUE(manager->items.has_value());
    EXPECT_EQ(manager->items->size(), 1u);

    // The start is exclusive and the end inclusive: 1000 still shows the scene's text, 1001 and
    // 3000 show the cue. The scene's text does not return once a cue has shown, so 500 gives an
    // empty label on the way back.
    const struct {
        std::int64_t ms;
        const char* shown;
    } steps[] = {
        {0, "scene text"}, {1000, "scene text"}, {1001, "Hello"}, {3000, "Hello"},
        {3001, ""},        {50000, ""},          {500, ""}, // seeking back before it shows no cue either
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(at(step.ms), step.shown);
        EXPECT_EQ(manager->time.count(), step.ms);
    }
    // The last position was 500 ms, outside the cue, and still the times are those of Hello:
    // leaving a cue does not reset them.
    EXPECT_EQ(manager->startTime.count(), 1000);
    EXPECT_EQ(manager->endTime.count(), 3000);
}

TEST_F(SubtitleManagerTest, WhereCuesOverlapTheOneLaterInTheFileShows) {
    evening(engine).subPaths = std::vector{write("overlap.srt", kOverlapping)};
    enter();

    // At 2000 Two has not begun, since starts are exclusive, so One still shows; from 2001 Two
    // wins as the later one. Inner holds up to and including 2600, and at 2601 the label falls
    // back to Two, which is still running.
    const struct {
        std::int64_t ms;
        const char* shown;
    } steps[] = {
        {1500, "One"}, {2000, "One"}, {2001, "Two"}, {2550, "Inner"},          {2600, "Inner"},
        {2601, "Two"}, {3500, "Two"}, {4500, ""},    {6500, "Line A\nLine B"}, {5000, ""},
        {2200, "Two"}, // the earlier cue One never shows again where Two also holds the position
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(at(step.ms), step.shown);
    }
}

TEST_F(SubtitleManagerTest, OffersEachPickedFileByItsNameCutToTwelveCharacters) {
    evening(engine).subPaths = std::vector{
        write("movie_subtitles_english.srt", kHello),
        write("short.srt", kOther),
        write("exactly12.srt", kOther),
        // Twelve characters, not twelve bytes: the cut never splits a character.
        write("\xC3\xA9t\xC3\xA9-\xC3\xA0-la-plage.srt", kOther),
    };
    enter();

    // The extension counts towards the twelve: exactly12.srt has thirteen characters and loses its
    // t. The accented name keeps twelve characters, which take fifteen bytes.
    EXPECT_EQ(optionTexts(), (std::vector<std::string>{"movie_subtit", "short.srt", "exactly12.sr",
                                                       "\xC3\xA9t\xC3\xA9-\xC3\xA0-la-pla"}));
    EXPECT_EQ(manager->optiondata, optionTexts());
    EXPECT_EQ(caption(), "Subtitles") << "the word, not the selected label, until the user chooses";
    EXPECT_EQ(manager->pathToSrtFile, (*evening(engine).subPaths)[0]);
    EXPECT_EQ(at(2000), "Hello");
}

TEST_F(SubtitleManagerTest, ChoosingAnotherFileLoadsItAtOnce) {
    evening(engine).subPaths = std::vector{write("a.srt", kHello), write("b.srt", kOther)};
    enter();
    EXPECT_EQ(at(2000), "Hello");

    choose(1);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(manager->pathToSrtFile, (*evening(engine).subPaths)[1]);
    EXPECT_EQ(caption(), "b.srt");
    EXPECT_EQ(at(2000), "Other file");

    choose(0);
    EXPECT_EQ(at(2100), "Hello");
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(SubtitleManagerTest, AFailedLoadAfterAChoiceIsLoggedAndKeepsThePreviousCues) {
    const struct {
        const char* what;
        const char* content; // null: the file vanished after the pick
    } cases[] = {
        {"vanished", nullptr},
        {"blank lines only", "\n   \n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.log().clear();
        const std::string second = write("second.srt", c.content ? c.content : "");
        if (!c.content)
            fs::remove(second);
        evening(engine).subPaths = std::vector{write("first.srt", kHello), second};
        enter();
        EXPECT_EQ(at(2000), "Hello");

        choose(1);
        EXPECT_FALSE(dropdown->isExpanded()) << "the failure does not cut the click short";
        EXPECT_EQ(errorLines(), 1u);
        if (!c.content) {
            EXPECT_TRUE(engine.log().contains("Cannot open " + second + ": No such file or directory",
                                              LogLevel::Error));
        }
        EXPECT_EQ(manager->items->size(), 1u);
        // 1500 lies inside the cue that was kept, so its words take the label back from the
        // failure's notice; 4000 is past its end and clears the label.
        EXPECT_EQ(at(1500), "Hello");
        EXPECT_EQ(at(4000), "");
        EXPECT_EQ(errorLines(), 1u) << "the app carries on, frame after frame";
    }
}

TEST_F(SubtitleManagerTest, AFailedFirstLoadStillFillsTheDropDownAndListens) {
    const std::string missing = (dir / "gone.srt").string();
    evening(engine).subPaths = std::vector{missing, write("there.srt", kHello)};
    enter();

    EXPECT_TRUE(
        engine.log().contains("Cannot open " + missing + ": No such file or directory", LogLevel::Error));
    EXPECT_FALSE(manager->items.has_value());
    EXPECT_EQ(optionTexts(), (std::vector<std::string>{"gone.srt", "there.srt"}));
    EXPECT_EQ(caption(), "Subtitles");
    EXPECT_EQ(at(2000), "Cannot open the subtitle file gone.srt") << "told where the subtitles show";
    // 300 frames of 0.02 s are 6 s, longer than the notice stands. What returns is the scene's own
    // text, since no cue has shown yet.
    for (int i = 0; i < 300; ++i)
        sim.step(kFrame);
    EXPECT_EQ(at(2500), "scene text") << "the notice goes after a few seconds";
    EXPECT_EQ(errorLines(), 1u) << "no cue list is no failure";

    choose(1);
    EXPECT_EQ(at(2000), "Hello");
}

TEST_F(SubtitleManagerTest, WithoutFilesNothingLoadsAndTheCaptionReadsSubtitlesEveryFrame) {
    // None and an empty list are separate states of the evening and must behave alike; the second
    // round loads the scene anew.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty list" : "none");
        evening(engine).subPaths.reset();
        if (empty)
            evening(engine).subPaths.emplace();
        enter();
        EXPECT_TRUE(dropdown->options.empty());
        EXPECT_EQ(dropdown->onValueChanged.listenerCount(), 1u);
        EXPECT_FALSE(manager->items.has_value());
        dropdown->captionLabel->text = "changed";
        EXPECT_EQ(at(2000), "scene text");
        EXPECT_EQ(caption(), "Subtitles");
        manager->setSrt();
        EXPECT_EQ(at(2500), "scene text");
        EXPECT_EQ(errorLines(), 0u);
    }
}

TEST_F(SubtitleManagerTest, AnOptionWithoutAFileLoadsNothing) {
    // Options of the scene's own come first, so the last option stands past the end of the files.
    ownOptions = {"Off"};
    evening(engine).subPaths = std::vector{write("a.srt", kHello)};
    enter();
    EXPECT_EQ(optionTexts(), (std::vector<std::string>{"Off", "a.srt"}));
    EXPECT_EQ(at(2000), "Hello") << "index 0 still stands for the first file";

    // With one file, index 1 has no file behind it although the option there reads a.srt: the
    // index counts into the files, whatever the option's text says. Path and cues therefore stay
    // as they were.
    dropdown->setValue(1);
    EXPECT_EQ(manager->pathToSrtFile, (*evening(engine).subPaths)[0]);
    EXPECT_EQ(at(2100), "Hello");
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(SubtitleManagerTest, TheDisplayHoldsTwoLinesAndHidingItStopsTheLookup) {
    evening(engine).subPaths = std::vector{write("overlap.srt", kOverlapping)};
    enter();
    EXPECT_EQ(display->name(), "Subtitles");
    EXPECT_EQ(display->transform().parent()->object().name(), "Screen");
    EXPECT_EQ(at(6500), "Line A\nLine B");
    const engine::ui::TextBlock block = label->layout();
    EXPECT_EQ(block.lines.size(), 2u);
    EXPECT_LE(block.height, label->uiRect()->size().y);

    // 1500 lies in cue One, so a lookup would have changed the text; the old words prove that none
    // ran. The first frame after the display is active again catches up.
    display->setActive(false);
    EXPECT_EQ(at(1500), "Line A\nLine B");
    display->setActive(true);
    EXPECT_EQ(at(1500), "One");
}

// What stands at a subtitle path may be anything: /dev/zero was read until memory ran out, a pipe held
// the theatre for ever in open(). Both are told at once as a file that cannot be opened, and so is a
// file past the size limit of the settings.
TEST_F(SubtitleManagerTest, OnlyARegularFileWithinTheLimitIsRead) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the wasm build's memory file system has no pipes";
#endif
    const std::string pipe = (dir / "pipe.srt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Set before enter(), which passes the settings on. The limit itself is allowed: 38 bytes load
    // and 39, one line break more, do not.
    settings.maxSubtitleFileBytes = 38;
    const std::string big = write("big.srt", kHello); // 38 bytes: exactly within the limit
    const std::string bigger = write("bigger.srt", std::string(kHello) + "\n");
    const struct {
        std::string path;
        const char* name;
        const char* logged;
    } cases[] = {
        {"/dev/zero", "zero", ": it is a device, not a file"},
        {pipe, "pipe.srt", ": it is a pipe, not a file"},
        {bigger, "bigger.srt", ": it is larger than 38 bytes, the most a subtitle file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        engine.log().clear();
        evening(engine).subPaths = std::vector{big, c.path};
        enter();
        EXPECT_EQ(at(2000), "Hello");
        choose(1);
        // Read without running a frame, so the notice must have been written during the click. The
        // viewer gets the bare file name, while the log has the whole path and the reason.
        EXPECT_EQ(label->text, std::string("Cannot open the subtitle file ") + c.name);
        const std::string logged = "Cannot open " + c.path + c.logged;
        EXPECT_TRUE(engine.log().contains(logged, LogLevel::Error)) << logged;
        EXPECT_EQ(manager->items->size(), 1u) << "the cues before stay";
    }
}

// A file that takes longer than a frame to read froze the theatre for seconds (21 s for a 1 GB one):
// it loads on a thread of its own while the theatre goes on, and says so under the screen.
TEST_F(SubtitleManagerTest, ALargeFileLoadsInTheBackgroundWhileTheLabelSaysSo) {
    backgroundAbove = 0; // every file counts as large here
    evening(engine).subPaths = std::vector{write("a.srt", kHello), write("b.srt", kOther),
                                           write("junk.srt", "not subtitles at all\n")};
    enter();
    EXPECT_TRUE(manager->loading());
    EXPECT_FALSE(manager->items.has_value());
    // The frame that started the load shows the notice; the next may already show the cues.
    EXPECT_EQ(label->text, "Loading subtitles") << "for a frame at least, however quick the thread";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(manager->items->size(), 1u);
    EXPECT_EQ(at(2000), "Hello");

    // A choice made while another file loads: only the last one counts.
    choose(1);
    EXPECT_EQ(at(2000), "Loading subtitles");
    // Two more loads start while the one before may still be running. Their results can arrive in
    // a different order, so the manager has to go by the last choice and not by the last arrival.
    choose(0);
    choose(1);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(at(2000), "Other file");
    for (int i = 0; i < 100; ++i)
        sim.step(kFrame); // the abandoned loads end and are dropped meanwhile
    EXPECT_EQ(at(2000), "Other file");

    // A failure in the background is told as one at once would be, and the cues before stay.
    choose(2);
    player->setFrame(5000); // between cues, where a notice stays
    ASSERT_TRUE(loaded());
    EXPECT_EQ(label->text, "No subtitles could be read from junk.srt");
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_EQ(manager->items->size(), 1u);
    EXPECT_EQ((*manager->items)[0].lines, std::vector<std::string>{"Other file"});
}

TEST_F(SubtitleManagerTest, AVeryLongCueShowsAsThreeLinesEndingInAnEllipsis) {
    std::string words;
    while (words.size() < 200000)
        words += "all work and no play ";
    words.pop_back();
    // Three ways to outgrow the label: text that can break at spaces, a word with no space to
    // break at, and 41 lines broken by hand.
    const struct {
        const char* name;
        std::string cue;
    } cases[] = {
        {"words", words},
        {"one unbroken word", std::string(200000, ',')},
        {"many short lines",
         [] {
             std::string lines;
             for (int i = 0; i < 40; ++i)
                 lines += "Line " + std::to_string(i) + "\n";
             return lines + "end";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        evening(engine).subPaths =
            std::vector{write("long.srt", "1\n00:00:01,000 --> 00:00:03,000\n" + c.cue + "\n")};
        enter();
        // Compared with == inside ASSERT_TRUE, because ASSERT_EQ would print both long texts on a
        // failure.
        ASSERT_TRUE(at(2000) == c.cue) << "the label holds the whole cue; only what it shows is cut";
        const engine::ui::TextBlock& block = label->layout();
        ASSERT_EQ(block.lines.size(), 3u);
        const std::string& last = block.lines.back().text;
        // The ellipsis is one character of three bytes in UTF-8, hence the last three bytes.
        EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6");
        EXPECT_EQ(c.cue.substr(0, block.lines[0].text.size()), block.lines[0].text);
        for (const engine::ui::PlacedLine& line : block.lines)
            EXPECT_LE(line.width, label->uiRect()->size().x) << line.text;
    }
}

// The film's own tracks, as the simulated player holds them: a thousand frames a second, so that
// the cue times below are milliseconds of the fixture's positions.
std::vector<platform::sim::SimSubtitleTrack> filmTracks() {
    // One track for each way of naming: by title, by number and language, by number alone where
    // the language is undetermined, and a titled track without text, which is listed but cannot be
    // shown.
    return {
        {.info = {.title = "English"},
         .cues = {{.start = 1.0, .end = 3.0, .text = "Hello from the film"},
                  {.start = 4.0, .end = 5.0, .text = "Two\nlines"}}},
        {.info = {.language = "fre"}, .cues = {{.start = 1.0, .end = 3.0, .text = "Bonjour"}}},
        {.info = {.language = "und"}},
        {.info = {.title = "Commentary", .text = false}},
    };
}

// Registers the film again under the same path, now with tracks. That works because the scene asks
// for the film on enter(), after both constructors have run. The evening names the film as well,
// which the base fixture leaves to its tests.
class SubtitleTracksTest : public SubtitleManagerTest {
protected:
    SubtitleTracksTest() {
        sim.media.addVideo(kFilm,
                           {.frameRate = 1000.0, .frameCount = 100000, .subtitleTracks = filmTracks()});
        evening(engine).videoPath = kFilm;
    }
};

TEST_F(SubtitleTracksTest, TheFilmsTracksFollowTheFilesNamedAsTheAudioTracksAreAndTheFileStaysChosen) {
    evening(engine).subPaths = std::vector{write("a.srt", kHello)};
    enter();
    const std::vector<std::string> texts = optionTexts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(std::vector(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"a.srt", "English", "Track 2 (fre)", "Track 3"}));
    // The list is narrow: a name is cut to leave room for the note, which stays whole.
    EXPECT_TRUE(texts[4].starts_with("Co") && texts[4].ends_with(" (not shown)")) << texts[4];
    EXPECT_LE(engine::ui::textLayout(engine).measure(texts[4], dropdown->captionLabel->fontSize),
              dropdown->captionLabel->uiRect()->rect().size().x);
    EXPECT_EQ(manager->optiondata, optionTexts());
    EXPECT_EQ(caption(), "Subtitles");
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(at(2000), "Hello");
    EXPECT_FALSE(player->subtitleTrack());
}

TEST_F(SubtitleTracksTest, AChosenTextTrackShowsThePlayersWordsUntilAFileIsChosenAgain) {
    evening(engine).subPaths = std::vector{write("a.srt", kHello)};
    enter();
    EXPECT_EQ(at(2000), "Hello");

    // Option 1 less the one file before it is track 0 of the player; option 2 below is track 1 in
    // the same way.
    choose(1);
    EXPECT_EQ(player->subtitleTrack(), std::optional<std::uint16_t>(0));
    EXPECT_EQ(caption(), "English");
    EXPECT_FALSE(manager->items.has_value()) << "the file's cues are not the track's";
    EXPECT_EQ(manager->pathToSrtFile, "");
    const struct {
        std::int64_t ms;
        const char* shown;
    } steps[] = {
        {2000, "Hello from the film"},
        {3500, ""}, // between cues no text
        {4500, "Two\nlines"},
        {1500, "Hello from the film"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(at(step.ms), step.shown);
    }

    choose(2);
    EXPECT_EQ(player->subtitleTrack(), std::optional<std::uint16_t>(1));
    EXPECT_EQ(at(2000), "Bonjour");

    choose(0);
    EXPECT_FALSE(player->subtitleTrack()) << "the player reads no track for a file";
    EXPECT_EQ(at(4500), "") << "no cue of the file there, and the track's words went with it";
    EXPECT_EQ(at(2000), "Hello");
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(SubtitleTracksTest, ATrackOfPicturesIsToldAndWhatShowedBeforeStays) {
    evening(engine).subPaths = std::vector{write("a.srt", kHello)};
    enter();
    choose(1);
    EXPECT_EQ(at(2000), "Hello from the film");

    // Option 4 is track 3, the one marked as having no text. It must not become the player's
    // track, so number 0 from the earlier choice stays.
    choose(4);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(at(2000), "The subtitle track Commentary is pictures and cannot be shown");
    EXPECT_EQ(player->subtitleTrack(), std::optional<std::uint16_t>(0)) << "the track before goes on";
    for (int i = 0; i < 300; ++i)
        sim.step(kFrame);
    EXPECT_EQ(at(2000), "Hello from the film") << "the notice goes after a few seconds";
    EXPECT_EQ(at(4500), "Two\nlines");
    EXPECT_EQ(errorLines(), 0u) << "a film's track of pictures is no failure";
}

TEST_F(SubtitleTracksTest, WithoutFilesTheTracksAreOfferedAndNoneIsChosenUntilTheViewerDoes) {
    evening(engine).subPaths.reset();
    enter();
    EXPECT_EQ(optionTexts().size(), 4u);
    // -1 means that no option is selected. A file loads without being asked for, but a track does
    // not, so the label keeps the scene's text even at 2000, inside the first track's cue.
    EXPECT_EQ(dropdown->value(), -1);
    EXPECT_EQ(caption(), "Subtitles");
    EXPECT_EQ(at(2000), "scene text");
    EXPECT_FALSE(player->subtitleTrack());

    choose(0);
    EXPECT_EQ(at(2000), "Hello from the film");
}

TEST_F(SubtitleTracksTest, AnotherFilmDropsTheTracksOfTheOneBeforeAndListsItsOwnOncePrepared) {
    const std::string second = "/videos/second.mkv";
    sim.media.addVideo(second,
                       {.frameRate = 1000.0,
                        .frameCount = 100000,
                        .subtitleTracks = {{.info = {.title = "Only"},
                                            .cues = {{.start = 1.0, .end = 3.0, .text = "Second"}}}}});
    evening(engine).subPaths.reset();
    enter();
    choose(0);
    EXPECT_EQ(at(2000), "Hello from the film");

    // The film changes in two places, the evening and the player, and is not prepared yet. In that
    // state the old tracks and words must already be gone, or the list would offer tracks of the
    // film before.
    evening(engine).videoPath = second;
    player->setSource(second);
    sim.step(kFrame);
    EXPECT_TRUE(optionTexts().empty()) << "not known before the film is prepared";
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(caption(), "Subtitles");
    player->prepare();
    // 2000 lies inside the new film's cue, so the empty label shows that the earlier choice of
    // option 0 is not carried over.
    EXPECT_EQ(at(2000), "");
    EXPECT_EQ(optionTexts(), std::vector<std::string>{"Only"});
    EXPECT_EQ(dropdown->value(), -1);
    choose(0);
    EXPECT_EQ(at(2000), "Second");
}

TEST_F(SubtitleManagerTest, FilesBesideTheFilmFollowThePickedOnesOnceEach) {
    const std::string picked = write("picked.srt", kOther);
    const std::string both = write("film.srt", kHello);
    const std::string beside = write("film.en.srt", kHello);
    std::vector<std::string> asked;
    // Answers with the files beside the film and records which film it was asked about; the test
    // expects a single call.
    engine.service<SubtitleSources>().beside = [&](const std::string& film) {
        asked.push_back(film);
        // Written another way, but the same file as a picked one.
        return std::vector<std::string>{(dir / "." / "film.srt").string(), beside};
    };
    evening(engine).videoPath = kFilm;
    evening(engine).subPaths = std::vector{picked, both};
    enter();
    EXPECT_EQ(asked, std::vector<std::string>{kFilm});
    // The file found both ways is listed once, at the place of the pick, though its second path is
    // spelt with an extra dot; comparing the bare strings would have listed it twice.
    EXPECT_EQ(optionTexts(), (std::vector<std::string>{"picked.srt", "film.srt", "film.en.srt"}));
    choose(2);
    EXPECT_EQ(manager->pathToSrtFile, beside);
    EXPECT_EQ(at(2000), "Hello");
}

TEST_F(SubtitleManagerTest, AFilmWithOnlyAFileBesideItShowsItWithoutAPick) {
    const std::string beside = write("film.srt", kHello);
    engine.service<SubtitleSources>().beside = [&](const std::string&) { return std::vector{beside}; };
    evening(engine).videoPath = kFilm;
    evening(engine).subPaths.reset();
    enter();
    EXPECT_EQ(optionTexts(), std::vector<std::string>{"film.srt"});
    EXPECT_EQ(manager->pathToSrtFile, beside);
    EXPECT_EQ(at(2000), "Hello");
}

// The index must give exactly what a walk over the whole list gives: the last cue that holds the
// position, start exclusive and end inclusive.
std::optional<std::size_t> linearLookup(const std::vector<SubtitleItem>& cues, std::int64_t ms) {
    // A later hit overwrites an earlier one, so the last cue in the list wins. A cue whose end is
    // not after its start cannot match: for 10 to 10, no position is both above 10 and at most 10.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < cues.size(); ++i)
        if (cues[i].startTime < ms && ms <= cues[i].endTime)
            found = i;
    return found;
}

TEST(CueIndexTest, AgreesWithAWalkOverTheWholeList) {
    std::mt19937 random(20240607);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::uniform_int_distribution<int> count(0, 40);
        std::uniform_int_distribution<std::int32_t> time(-2, 200);
        std::vector<SubtitleItem> cues(static_cast<std::size_t>(count(random)));
        // Times run from -2 to 200, and their remainder by 60 from -2 to 59, as C++ keeps the
        // sign. So a start of 5 with -2 gives the reversed cue 5 to 3, and no end exceeds 259.
        for (auto& cue : cues) {
            cue.startTime = time(random);
            // Mostly proper intervals, some empty, reversed or without times.
            cue.endTime = random() % 8 == 0 ? time(random) : cue.startTime + time(random) % 60;
            if (random() % 20 == 0)
                cue.startTime = cue.endTime = -1;
        }
        const CueIndex index(cues);
        // Starts below the earliest time and goes beyond 259, the latest possible end, so the
        // empty stretches on both sides are checked as well.
        for (std::int64_t ms = -5; ms <= 270; ++ms)
            ASSERT_EQ(index.find(ms), linearLookup(cues, ms)) << "at " << ms;
    }
}

TEST(CueIndexTest, HandlesTheExtremesOfTheTimeRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Cues at the limits of 32 bits, where adding or subtracting one within that type could
    // overflow. The three marked never have an end that is not after the start and so hold no
    // position.
    const std::vector<SubtitleItem> cues = {
        {.startTime = kMin, .endTime = kMax, .lines = {"all"}},
        {.startTime = kMax - 1, .endTime = kMax, .lines = {"last"}},
        {.startTime = -1, .endTime = -1, .lines = {"never"}},
        {.startTime = 10, .endTime = 10, .lines = {"never"}},
        {.startTime = 30, .endTime = 20, .lines = {"never"}},
    };
    const CueIndex index(cues);
    // Positions are 64 bits wide and can step past the cues' range. At the minimum nothing shows,
    // as the start is exclusive; at the maximum the second cue wins over the first; one less gives
    // the first, because the second has not begun; one more gives nothing.
    for (const std::int64_t ms :
         {std::int64_t{kMin}, std::int64_t{kMin} + 1, std::int64_t{-1}, std::int64_t{0}, std::int64_t{10},
          std::int64_t{25}, std::int64_t{kMax} - 1, std::int64_t{kMax}, std::int64_t{kMax} + 1})
        EXPECT_EQ(index.find(ms), linearLookup(cues, ms)) << "at " << ms;
    EXPECT_EQ(CueIndex().find(0), std::nullopt);
}

} // namespace
} // namespace app::test

namespace app::test {
namespace {

// A MicroDVD file chosen before the player knows the film's rate is read again once it does: its
// cues count the film's frames, not those of a guessed rate.
// The player's notices are its own words: plain, whatever the cue they cover looked like; the cue
// looks as before once it is back.
TEST_F(SubtitleManagerTest, ANoticeOverAStyledCueIsPlainAndTheCueTakesItsLookBack) {
    const std::string missing = (dir / "missing.srt").string();
    evening(engine).subPaths =
        std::vector{write("film.srt", "1\n00:00:01,000 --> 00:00:30,000\n<font color=\"#ff0000\"><i>Red</i></font>\n"),
                    missing};
    enter();
    EXPECT_EQ(at(2000), "Red");
    EXPECT_TRUE(label->italic);
    EXPECT_EQ(label->colour, engine::Colour(1.0f, 0.0f, 0.0f, 1.0f));

    // The look is checked straight after the click, with no frame between: the notice must reset
    // style and colour together with the text.
    choose(1);
    EXPECT_EQ(label->text, "Cannot open the subtitle file missing.srt");
    EXPECT_FALSE(label->italic);
    EXPECT_EQ(label->colour, engine::Colour(1.0f));

    EXPECT_EQ(at(2100), "Red");
    EXPECT_TRUE(label->italic);
    EXPECT_EQ(label->colour, engine::Colour(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(SubtitleManagerTest, ACueThatEndsUnderANoticeIsNotBroughtBackWhenTheNoticeGoes) {
    const std::string missing = (dir / "missing.srt").string();
    evening(engine).subPaths = std::vector{write("film.srt", kHello), missing};
    enter();
    EXPECT_EQ(at(2000), "Hello");
    choose(1);
    const std::string notice = label->text;
    EXPECT_EQ(notice, "Cannot open the subtitle file missing.srt");
    EXPECT_EQ(at(4000), notice) << "the cue's end does not cut the notice short";
    // 480 frames, or 9.6 s, with the player held at 4000 throughout, outlast the notice. Putting
    // back the text that stood before it would show Hello, which ended at 3 s.
    for (int i = 0; i < 8 * 60; ++i)
        at(4000);
    EXPECT_EQ(label->text, "") << "the notice gives way to what shows at 4 s: no cue";
}

TEST_F(SubtitleManagerTest, AMicroDvdFileReadBeforeTheFilmsRateIsKnownIsReadAgainAtIt) {
    prepareLater = true;
    // MicroDVD gives times as frame numbers. At the film's thousand frames a second, 2000 to 3000
    // runs from 2 to 3 s; at 25, for instance, frame 2000 would lie at 80 s.
    evening(engine).subPaths = std::vector{write("film.sub", "{2000}{3000}Two seconds in\n")};
    enter();
    ASSERT_TRUE(manager->items.has_value());
    EXPECT_NE(manager->items->front().startTime, 2000);
    // From here the rate is known, and the next frame has to read the file again without a choice
    // by the viewer.
    player->prepare();
    EXPECT_EQ(at(2500), "Two seconds in");
    EXPECT_EQ(manager->items->front().startTime, 2000);
    EXPECT_EQ(manager->items->front().endTime, 3000);
}

// The platform's decoder for text that is not UTF-8 (the browser's, say) reads the file, whether it
// loads at once or in the background.
TEST_F(SubtitleManagerTest, TextThatIsNotUtf8GoesThroughTheSettingsDecoder) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        std::vector<std::string> given;
        // Records the bytes it is handed and returns a complete file, so the label shows the
        // accented words only if the decoder's answer is what gets parsed.
        settings.subtitleDecoder = [&given](std::string_view bytes) {
            given.emplace_back(bytes);
            return std::optional<std::string>("1\n00:00:01,000 --> 00:00:03,000\nDES ÉVÉNEMENTS\n");
        };
        backgroundAbove = background ? std::optional<std::uint64_t>(0) : std::nullopt;
        // Byte C9 opens a two-byte sequence in UTF-8 and V cannot continue it, so the file is not
        // valid UTF-8.
        const std::string bytes = "1\n00:00:01,000 --> 00:00:03,000\nDES \xC9V\xC9NEMENTS\n";
        evening(engine).subPaths = std::vector{write(background ? "late.srt" : "now.srt", bytes)};
        enter();
        // Waits for the background load and returns at once in the first round. The recorded bytes
        // are read after it, when the load is done with them.
        ASSERT_TRUE(loaded());
        EXPECT_EQ(given, std::vector<std::string>{bytes});
        EXPECT_EQ(at(1001), "DES ÉVÉNEMENTS");
    }
}

} // namespace
} // namespace app::test
