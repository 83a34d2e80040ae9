// Names and sizes that come from outside and try to break the app: file names with commas, quotes,
// line breaks, bytes that are not UTF-8, a leading "-", paths of 4,000 characters; a thousand picked
// videos; subtitle files that vanish, are empty, unreadable or not subtitles at all. Each travels the
// whole journey through the real scenes: the pick on the touch screen, the picked list, the tiles and
// their favourites, a theatre and its subtitles, and home. The app must show legible text, keep every
// path byte for byte, tell the user what failed where they look, and carry on.

#include "scenario.hpp"
#include "test_support/process_memory.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "library/favourites_codec.hpp"
#include "library/selected_movie_list_item.hpp"
#include "library/video_select.hpp"
#include "platform/sim/video.hpp"
#include "scenes/movie_selection_scene.hpp"
#include "theatre/subtitle_manager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scenario {
namespace {

using namespace engine;
namespace fs = std::filesystem;
using Paths = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kMovies = "/storage/emulated/0/Movies/";

const char* const kCues = "1\n00:00:01,000 --> 00:00:04,000\nGood evening.\n\n"
                          "2\n00:00:05,000 --> 00:00:08,000\nEnjoy the film.\n";

// Length of the UTF-8 sequence at `i`, or 0 where the bytes are not valid UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t sequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// What a label may hold: valid UTF-8 with no control character but the line feed that breaks lines
// (and, with `oneLine`, not that either).
::testing::AssertionResult legible(std::string_view text, bool oneLine = true) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceAt(text, i);
        if (n == 0)
            return ::testing::AssertionFailure() << "invalid UTF-8 at byte " << i;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F) && (oneLine || c != '\n'))
            return ::testing::AssertionFailure() << "control character " << int(c) << " at byte " << i;
        i += n;
    }
    return ::testing::AssertionSuccess();
}

std::string writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// A hostile video path, the title its tile must show, and where its subtitle file goes, relative to
// the test's folder (empty: a folder "Subtitles", a directory where a file should be).
struct HostileName {
    const char* what;
    std::string path;
    std::string title;
    std::string subtitle;
    // False: the sim library does not know the path, as for a directory picked as a video.
    bool playable = true;
};

std::string longPath() {
    // Fifteen folders of 250 characters (a name may not pass 255 bytes) and a long file name: 4,000.
    std::string path(kMovies);
    for (int i = 0; path.size() < 3600; ++i)
        path += std::string(250, char('a' + i % 26)) + "/";
    const std::string name = std::string(4000 - path.size() - 4, 'z') + ".mp4";
    return path + name;
}

std::string longSubtitle() {
    std::string path;
    for (int i = 0; i < 15; ++i)
        path += std::string(250, char('a' + i)) + "/";
    return path + std::string(200, 'z') + ".srt";
}

std::vector<HostileName> hostileNames() {
    const std::string dots = "\xE2\x80\xA6"; // the ellipsis a cut title carries
    return {
        // The tile holds 12 characters at its font size: a longer title keeps both ends.
        {"Commas", std::string(kMovies) + "one, two, three.mp4", "one, " + dots + "ee.mp4", "one, two.srt"},
        {"Quotes", std::string(kMovies) + "say \"cheese\" it's.mp4", "say \"" + dots + "'s.mp4",
         "say \"cheese\" it's.srt"},
        {"Spaces", "/storage/emulated/0/My Movies/  the film  .mp4", "  the" + dots + "  .mp4",
         "  the film  .srt"},
        {"LineFeed", std::string(kMovies) + "first\nsecond.mp4", "first" + dots + "nd.mp4", "first\nsecond.srt"},
        {"Tab", std::string(kMovies) + "a\tb.mp4", "a" + std::string(kReplacement) + "b.mp4", "a\tb.srt"},
        {"NotUtf8", std::string(kMovies) + "caf\xE9 \xFF\xFE.mp4",
         "caf" + std::string(kReplacement) + " " + std::string(kReplacement) + std::string(kReplacement) +
             ".mp4",
         "caf\xE9 \xFF\xFE.srt"},
        {"LeadingDash", "-rf --help.mp4", "-rf -" + dots + "lp.mp4", "-rf --help.srt"},
        {"FourThousandCharacters", longPath(), std::string(5, 'z') + dots + std::string(2, 'z') + ".mp4",
         longSubtitle()},
        {"Emoji", std::string(kMovies) + "\xF0\x9F\x8E\xAC night \xF0\x9F\x8D\xBF.mp4",
         "\xF0\x9F\x8E\xAC nig" + dots + " \xF0\x9F\x8D\xBF.mp4", "\xF0\x9F\x8E\xAC.srt"},
        {"OnlyAFileName", "film only.mp4", "film " + dots + "ly.mp4", "film only.srt"},
        {"Directory", std::string(kMovies), "", "", false},
    };
}

void PrintTo(const HostileName& name, std::ostream* out) {
    *out << name.what;
}

// The app from the splash onwards, with files in a private folder.
class HostileJourney : public ::testing::Test {
protected:
    HostileJourney() {
        // From the splash onwards: the scenario's film is not picked yet.
        s.evening().videoPaths.reset();
        s.evening().videoPath.reset();
        s.sim.ads.succeedLoads();
        // A parameterised test's name holds a "/", which would make the folder two deep.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / fmt::format("matinee-hostile-{}-{}", ::getpid(), name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HostileJourney() override {
        std::error_code ignored;
        // A test may leave a file it made unreadable.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string write(const std::string& relative, std::string_view bytes) {
        return writeFile(dir / relative, bytes);
    }

    void press(std::string_view button) { s.component<ui::Button>(button).click(); }
    void untilVr() {
        for (int i = 0; i < 30 && !s.sim.vr.isRunning(); ++i)
            s.frames(1);
        ASSERT_TRUE(s.sim.vr.isRunning()) << "in " << s.engine.activeSceneName();
    }
    void lookAway() {
        s.lookIntoSpace();
        s.frames(1);
    }

    std::vector<Object*> pickedRows() const {
        std::vector<Object*> rows;
        for (Transform* row : s.object("Content").transform().children())
            if (!row->object().destroyed() && row->object().isActive())
                rows.push_back(&row->object());
        return rows;
    }

    // The child of `parent` named `name`, or null.
    static Object* child(Object& parent, std::string_view name) {
        for (Transform* c : parent.transform().children())
            if (c->object().name() == name)
                return &c->object();
        return nullptr;
    }
    std::string labelUnder(std::string_view tile, std::string_view name) {
        Object* label = child(s.object(tile), name);
        return label ? label->getComponent<ui::TextLabel>()->text : "(no label)";
    }

    // Every label and drop-down option of the scene holds legible text, none wider than its
    // rectangle where it keeps to one line.
    void expectEveryLabelLegible() {
        for (Object* object : s.engine.objects()) {
            if (object->destroyed())
                continue;
            for (auto* label : object->getComponents<ui::TextLabel>()) {
                SCOPED_TRACE(object->name());
                EXPECT_TRUE(legible(label->text, label->wrap));
                auto* rect = label->uiRect();
                if (!label->wrap && !label->text.empty() && rect != nullptr) {
                    EXPECT_LE(ui::textLayout(s.engine).measure(label->text, label->fontSize),
                              rect->rect().size().x + 0.01f)
                        << '"' << label->text << "\" overflows its label";
                }
            }
            for (auto* dropdown : object->getComponents<ui::Dropdown>())
                for (const auto& option : dropdown->options)
                    EXPECT_TRUE(legible(option.text)) << object->name();
        }
    }

    std::size_t errorLines() {
        std::size_t n = 0;
        for (const LogLine& line : s.engine.log().lines())
            n += line.level == LogLevel::Error;
        return n;
    }

    // From the splash through both pick steps to the video selection in the headset.
    void pickOnTheTouchScreen(const Paths& videos, const std::optional<Paths>& subtitleFiles) {
        s.engine.load(app::scenes::kSplash);
        s.step(s.settings.splashWait + 0.1f);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
        s.sim.gallery.answerNext(videos);
        press("SelectVideosButton");
        s.step(0.6f);
        ASSERT_EQ(s.evening().videoPaths, videos);
        s.step(2.2f);
        s.sim.ads.closeShown();
        s.frames(2);
        if (subtitleFiles) {
            s.sim.filePicker.answerNext(*subtitleFiles);
            press("SelectSubsButton");
            s.step(0.6f);
        } else {
            press("SkipButton");
            s.frames(2);
        }
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
        untilVr();
    }

    // From the video selection, tile `tile`, through the theatre selection to a seat in the hall.
    void intoTheHall(int tile) {
        ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", tile)), 0);
        s.frames(2);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kTheatreSelection);
        untilVr();
        ASSERT_GT(s.dwellClick("TheatreTile " + std::string(app::scenes::kClassicHall)), 0);
        s.frames(2);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kClassicHall);
        untilVr();
        s.chooseSeat("Seat B4");
    }

    void home() {
        lookAway();
        ASSERT_GT(s.dwellClick("Home"), 0);
        s.step(11.0f);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    }

    Scenario s;
    fs::path dir;
};

class HostileNames : public HostileJourney, public ::testing::WithParamInterface<HostileName> {};

TEST_P(HostileNames, TravelTheWholeJourneyLegibleAndByteForByte) {
    const HostileName& c = GetParam();
    if (c.playable)
        s.sim.media.addVideo(c.path, {.frameRate = 24.0, .frameCount = 24 * 600});
    if (c.subtitle.empty())
        fs::create_directory(dir / "Subtitles");
    const std::string subtitle = c.subtitle.empty() ? (dir / "Subtitles").string() : write(c.subtitle, kCues);
    const Paths videos{c.path, std::string(Scenario::kFilm)};

    // The picked list: one row per path, each keeping its path whole; a touch marks the row.
    s.engine.load(app::scenes::kSplash);
    s.step(s.settings.splashWait + 0.1f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    s.sim.gallery.answerNext(videos);
    press("SelectVideosButton");
    s.step(0.6f);
    const std::vector<Object*> rows = pickedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->getComponent<app::SelectedMovieListItem>()->path, c.path);
    rows[0]->getComponent<ui::Button>()->click();
    EXPECT_EQ(s.evening().markedVideos, Paths{c.path});
    expectEveryLabelLegible();
    s.step(2.2f);
    s.sim.ads.closeShown();
    s.frames(2);
    s.sim.filePicker.answerNext({subtitle});
    press("SelectSubsButton");
    s.step(0.6f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
    EXPECT_EQ(s.evening().subPaths, Paths{subtitle});
    untilVr();

    // The tiles: the title legible, U+FFFD for what is not text, long names cut to fit.
    EXPECT_EQ(labelUnder("VideoTile 0", "Title"), c.title);
    EXPECT_EQ(labelUnder("VideoTile 1", "Title"), "film.mp4");
    expectEveryLabelLegible();

    // Favourites: both marked, stored, and read back after a restart exactly, however many commas
    // and quotes the paths hold.
    for (const char* tile : {"VideoTile 0", "VideoTile 1"})
        child(s.object(tile), "Favourite")->getComponent<ui::Button>()->click();
    EXPECT_EQ(s.evening().favourites, videos);
    const std::string stored = s.store.getString(app::VideoSelect::kStoreKey);
    EXPECT_EQ(app::decodeFavourites(stored), videos);
    s.evening().favourites.clear();
    s.engine.load(app::scenes::kMovieSelection);
    s.frames(2);
    EXPECT_EQ(s.evening().favourites, videos) << "read back from the store";
    s.frames(1);
    const auto& marker = *child(s.object("VideoTile 0"), "Favourite")->getComponent<app::VideoSelect>();
    EXPECT_EQ(child(s.object("VideoTile 0"), "Favourite")->getComponent<ui::Image>()->colour,
              marker.favColour);
    untilVr();

    // The theatre plays exactly the picked path (a directory is no video: nothing plays, and the app
    // goes on); the subtitles follow the time, or say why there are none.
    intoTheHall(0);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s.evening().videoPath, c.path);
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    EXPECT_EQ(player.source(), c.path);
    EXPECT_EQ(player.isPlaying(), c.playable);
    s.lookAt("Screen");
    s.step(2.0f);
    expectEveryLabelLegible();
    EXPECT_EQ(s.component<ui::TextLabel>("SubtitleText").text,
              c.subtitle.empty() ? "Cannot open the subtitle file Subtitles" : "Good evening.");

    home();
    EXPECT_EQ(s.evening().videoPaths, videos);
    EXPECT_EQ(s.evening().videoPath, c.path);
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileNames, ::testing::ValuesIn(hostileNames()),
                         [](const auto& info) { return std::string(info.param.what); });

// Subtitle files that fail in every way a phone's files can: each is told under the screen, where the
// subtitles show, naming the file; the film plays on, and the notice makes way after a few seconds.
struct BadSubtitle {
    const char* what;
    // Writes the file into the folder and returns its path; the test's own preparation.
    std::string (*make)(const fs::path& dir);
    // Done after the pick, before the theatre loads the file.
    void (*afterPick)(const std::string&) = nullptr;
    const char* notice;
};

class BadSubtitles : public HostileJourney, public ::testing::WithParamInterface<BadSubtitle> {
public:
    static std::string vanishing(const fs::path& dir) { return writeFile(dir / "gone.srt", kCues); }
    static std::string binary(const fs::path& dir) {
        std::string bytes(10 * 1024 * 1024, '\0');
        std::mt19937 random(7);
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        return writeFile(dir / "film.srt", bytes);
    }
    static std::string picture(const fs::path& dir) {
        // A PNG's signature and chunks, as a picker that ignores the type would hand one over.
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0", 29);
        png += std::string(4, '\x5c') + std::string("\0\0\x10\0IDAT", 8) + std::string(4096, '\x78');
        png += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        return writeFile(dir / "poster.srt", png);
    }
    static std::string empty(const fs::path& dir) { return writeFile(dir / "empty.srt", ""); }
    static std::string unreadable(const fs::path& dir) {
        const std::string path = writeFile(dir / "locked.srt", kCues);
        fs::permissions(path, fs::perms::none);
        return path;
    }
};

void PrintTo(const BadSubtitle& bad, std::ostream* out) {
    *out << bad.what;
}

TEST_P(BadSubtitles, AreToldUnderTheScreenAndTheFilmPlaysOn) {
    const BadSubtitle& c = GetParam();
    const std::string path = c.make(dir);
    if (std::string_view(c.what) == "Unreadable") {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::close(fd);
            GTEST_SKIP() << "this user reads files without read permission (root): nothing to refuse";
        }
    }
    pickOnTheTouchScreen({std::string(Scenario::kFilm)}, Paths{path});
    if (HasFatalFailure())
        return;
    if (c.afterPick)
        c.afterPick(path);
    s.engine.log().clear();
    intoTheHall(0);
    if (HasFatalFailure())
        return;
    s.waitForSubtitles(); // ten megabytes load on a thread of their own

    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    auto& text = s.component<ui::TextLabel>("SubtitleText");
    s.lookAt("Screen");
    s.step(1.0f);
    EXPECT_EQ(text.text, c.notice);
    EXPECT_TRUE(legible(text.text));
    EXPECT_EQ(errorLines(), 1u) << "the reason is in the log once";
    EXPECT_TRUE(player.isPlaying());
    const double before = player.time();
    s.step(8.0f);
    EXPECT_EQ(text.text, "") << "the notice makes way";
    EXPECT_GT(player.time(), before + 7.0) << "the film plays on";
    EXPECT_EQ(s.subtitleFiles().options.size(), 1u) << "the file is still offered";
    EXPECT_EQ(errorLines(), 1u);
    home();
}

INSTANTIATE_TEST_SUITE_P(Files, BadSubtitles,
                         ::testing::Values(BadSubtitle{"VanishedAfterThePick", BadSubtitles::vanishing,
                                                       [](const std::string& p) { fs::remove(p); },
                                                       "Cannot open the subtitle file gone.srt"},
                                           BadSubtitle{"TenMegabytesOfBinary", BadSubtitles::binary, nullptr,
                                                       "No subtitles could be read from film.srt"},
                                           BadSubtitle{"APicture", BadSubtitles::picture, nullptr,
                                                       "No subtitles could be read from poster.srt"},
                                           BadSubtitle{"Empty", BadSubtitles::empty, nullptr,
                                                       "No subtitles could be read from empty.srt"},
                                           BadSubtitle{"Unreadable", BadSubtitles::unreadable, nullptr,
                                                       "Cannot open the subtitle file locked.srt"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Microseconds per frame over `frames` frames.
double frameCost(Scenario& s, int frames) {
    const auto start = Clock::now();
    s.frames(frames);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
}

TEST_F(HostileJourney, AThousandPickedVideos) {
    constexpr int kVideos = 1000;
    Paths videos;
    for (int i = 0; i < kVideos; ++i) {
        videos.push_back(fmt::format("{}film {:04}.mp4", kMovies, i));
        s.sim.media.addVideo(videos.back(), {.frameRate = 24.0, .frameCount = 24 * 600});
    }

    s.engine.load(app::scenes::kSplash);
    s.step(s.settings.splashWait + 0.1f);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    s.frames(10);
    const double idleCost = frameCost(s, 120);
    const std::size_t heapBefore = test_support::heapInUse();

    // Every pick gets its row, in the gallery's order, and the screen goes on.
    s.sim.gallery.answerNext(videos);
    press("SelectVideosButton");
    s.step(0.6f);
    ASSERT_EQ(s.evening().videoPaths, videos);
    const std::vector<Object*> rows = pickedRows();
    ASSERT_EQ(rows.size(), std::size_t(kVideos));
    for (int i : {0, 1, 499, kVideos - 1})
        EXPECT_EQ(rows[std::size_t(i)]->getComponent<app::SelectedMovieListItem>()->path,
                  videos[std::size_t(i)]);
    const std::size_t heapRows = test_support::heapInUse();
    const double rowsCost = frameCost(s, 120);

    // Picking again replaces the rows rather than adding to them: the heap holds one set.
    s.sim.gallery.answerNext(videos);
    s.engine.load(app::scenes::kStorageAccess);
    s.frames(2);
    press("SelectVideosButton");
    s.step(0.6f);
    ASSERT_EQ(pickedRows().size(), std::size_t(kVideos));
    const std::size_t heapAgain = test_support::heapInUse();
    const std::size_t oneSet = heapRows > heapBefore ? heapRows - heapBefore : 0;
    // A sanitizer's allocator reports nothing through mallinfo2; the sanitized run checks leaks itself.
    if (heapRows > 0) {
        EXPECT_LT(heapAgain, heapRows + oneSet / 10) << "rows of the first pick left behind";
    }
    s.step(2.2f);
    s.sim.ads.closeShown();
    s.frames(2);
    press("SkipButton");
    s.frames(2);
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
    untilVr();

    // The selection shows its eight tiles for the first eight videos; the rest wait in the list.
    // A name of 13 characters is one too many for a tile's title.
    for (int i = 0; i < app::scenes::kMovieSelectionTiles; ++i)
        EXPECT_EQ(labelUnder(fmt::format("VideoTile {}", i), "Title"), fmt::format("film \u2026{:02}.mp4", i));
    EXPECT_EQ(s.engine.find(fmt::format("VideoTile {}", app::scenes::kMovieSelectionTiles)), nullptr);
    const double selectionCost = frameCost(s, 120);

    // In the hall the gallery offers what it has room for, and a tile switches the film.
    intoTheHall(3);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").source(), videos[3]);
    lookAway();
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(2);
    int galleryTiles = 0;
    while (s.engine.find(fmt::format("VideoTile {}", galleryTiles)) != nullptr)
        ++galleryTiles;
    EXPECT_GT(galleryTiles, 0);
    // The gallery's tiles hold nine characters of a title.
    EXPECT_EQ(labelUnder(fmt::format("VideoTile {}", galleryTiles - 1), "Title"), "film\u2026.mp4");
    ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", galleryTiles - 1)), 0);
    s.frames(3);
    EXPECT_EQ(s.component<platform::sim::SimVideoPlayer>("VideoPlayer").source(),
              videos[std::size_t(galleryTiles - 1)]);
    const double hallCost = frameCost(s, 120);
    home();
    EXPECT_EQ(s.evening().videoPaths, videos);

    const std::string report = fmt::format(
        "1000 picked videos: storage screen {:.1f} us/frame with the rows, {:.1f} us without; selection "
        "{:.1f} us; hall {:.1f} us with {} gallery tiles; rows take {:.1f} MiB ({:.1f} KiB each, thumbnails "
        "included)",
        rowsCost, idleCost, selectionCost, hallCost, galleryTiles, double(oneSet) / (1024.0 * 1024.0),
        double(oneSet) / 1024.0 / kVideos);
    RecordProperty("thousand", report);
    std::printf("%s\n", report.c_str());
}

} // namespace
} // namespace scenario
