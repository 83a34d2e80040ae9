/*
 * Checks how the desktop pickers turn the answer of a file dialog into picked paths, using shell
 * scripts that stand in for zenity and kdialog. A pick returns Granted at once; its result waits
 * in the MainThreadQueue until pumpUntil runs the queue, so handlers are called on the test's own
 * thread. Arguments, answers and exit statuses pass between test and script through files in a
 * temporary folder. The remaining tests cover the mapping from extensions to file types, the
 * parsing of dialog output and the loading of pictures from a folder.
 */
#include "platform/desktop/pickers.hpp"

#include "media/file_dialog.hpp"
#include "media/thumbnail_maker.hpp"

#include "engine/log.hpp"
#include "platform/main_thread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::PermissionState;
using platform::PickedPaths;
using platform::desktop::DesktopFilePicker;
using platform::desktop::DesktopMediaGallery;
using platform::desktop::PickerOptions;
using platform::desktop::media::DialogProgram;
using platform::desktop::media::kZenitySeparator;
using platform::desktop::media::parseDialogOutput;

namespace {

// Reads in binary, so NUL bytes and newlines survive. A file that is not there gives an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stand-ins for the dialog programs, put first on PATH (and alone on it, so the real ones stay out of
// reach). Each records its arguments NUL-separated, waits while a "hold" file exists, prints the
// "answer" file and exits with the status in "status".
class FakeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart; whatever an earlier run
        // with the same id left behind is removed first.
        dir = fs::temp_directory_path() / ("matinee-pickers-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        // getenv returns null for an unset variable, which std::string cannot take, hence the
        // check. The value is copied because the setenv below may invalidate the pointer.
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir / "bin").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }

    void install(const std::string& program) {
        const fs::path script = dir / "bin" / program;
        const std::string d = (dir / program).string();
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\0' \"$@\" > '" << d << ".args'\n"
                              << "while [ -e '" << d << ".hold' ]; do /bin/sleep 0.02; done\n"
                              << "[ -e '" << d << ".answer' ] && /bin/cat '" << d << ".answer'\n"
                              << "exit $(/bin/cat '" << d << ".status' 2>/dev/null || echo 0)\n";
        ::chmod(script.c_str(), 0755);
    }
    // Must be called before the pick whose dialog is to give this answer. A second call replaces
    // both the output and the status.
    void answer(const std::string& program, const std::string& output, int status = 0) {
        std::ofstream(dir / (program + ".answer"), std::ios::binary) << output;
        std::ofstream(dir / (program + ".status")) << status;
    }
    void hold(const std::string& program) { std::ofstream(dir / (program + ".hold")) << ""; }
    void release(const std::string& program) { fs::remove(dir / (program + ".hold")); }
    bool ran(const std::string& program) const { return fs::exists(dir / (program + ".args")); }
    // Every argument ends with a NUL, so the bytes "a", NUL, "b", NUL give two entries. Splitting
    // at newlines would not do, as the filter given to kdialog contains one.
    std::vector<std::string> args(const std::string& program) const {
        const std::string raw = readFile(dir / (program + ".args"));
        std::vector<std::string> out;
        for (std::size_t at = 0; at < raw.size();) {
            const std::size_t end = raw.find('\0', at);
            out.push_back(raw.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    static bool has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    // Records what a pick delivers.
    struct Received {
        std::vector<PickedPaths> results;
        platform::PathsHandler handler() {
            // The handler keeps a pointer to this object, so a Received must stay in place and
            // outlive the delivery.
            return [this](PickedPaths paths) { results.push_back(std::move(paths)); };
        }
    };
    // Runs the queue until `count` deliveries arrived, with a generous guard against a hang.
    bool pumpUntil(const Received& got, std::size_t count) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (got.results.size() < count) {
            if (std::chrono::steady_clock::now() > guard)
                return false;
            // Deliveries run inside this call, on the test's thread, so results needs no lock. The
            // short sleep after it gives the dialog process time to get on.
            queue.runPending(&log);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Searches everything logged since the test began, not just the last pick.
    bool loggedError(const std::string& part) const {
        return std::any_of(log.lines().begin(), log.lines().end(), [&](const engine::LogLine& line) {
            return line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos;
        });
    }

    fs::path dir;
    std::string savedPath;
    platform::MainThreadQueue queue;
    engine::Log log;
};

// Spaces, quotes, leading dashes, a newline, shell syntax and a backslash: each would be damaged
// by a shell or by splitting at the wrong character. None contains the zenity separator, so the
// expected split is clear.
const std::vector<std::string> kAwkwardPaths = {
    "/videos/two words.mp4",      "/videos/q'uo\"te.mkv",  "/videos/-leading dash.webm",
    "/videos/--help.mp4",         "/videos/new\nline.mp4", "/videos/$(rm -rf ~);x`id`.mov",
    "/videos/pipe|and\\back.avi",
};

// Puts the separator only between paths and one newline after the last, so two paths a and b
// become a, separator, b, newline.
std::string zenityOutput(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths)
        out += (out.empty() ? "" : std::string(kZenitySeparator)) + p;
    return out + "\n";
}

TEST_F(FakeDialogs, ZenityPathsArriveWholeOnALaterRunNeverInsideTheCall) {
    install("zenity");
    answer("zenity", zenityOutput(kAwkwardPaths));
    DesktopMediaGallery gallery(queue, &log, {.desktop = "GNOME"}, {.diskCache = false});
    Received got;
    EXPECT_EQ(gallery.pickVideos(got.handler(), "Select any 2 videos", "video/*"), PermissionState::Granted);
    EXPECT_TRUE(got.results.empty()) << "delivered inside the call";
    // The dialog counts as open from the call until its result has been delivered.
    EXPECT_TRUE(gallery.dialogOpen());
    ASSERT_TRUE(pumpUntil(got, 1));
    ASSERT_TRUE(got.results[0].has_value());
    EXPECT_EQ(*got.results[0], kAwkwardPaths);
    EXPECT_FALSE(gallery.dialogOpen());
    EXPECT_EQ(gallery.lastError(), "");

    const auto argv = args("zenity");
    EXPECT_TRUE(has(argv, "--file-selection"));
    EXPECT_TRUE(has(argv, "--multiple"));
    EXPECT_TRUE(has(argv, "--separator=\x1e"));
    EXPECT_TRUE(has(argv, "--title=Select any 2 videos"));
    ASSERT_GE(argv.size(), 2u);
    // The video filter comes next to last, with the one for all files after it.
    const std::string videos = argv[argv.size() - 2];
    // Both spellings are listed because such patterns tell upper case from lower case. Finding the
    // text with rfind at position 0 means that the filter starts with it.
    EXPECT_EQ(videos.rfind("--file-filter=Videos | *.mp4 *.MP4 ", 0), 0u) << videos;
    for (const char* ext : {"*.mkv", "*.webm", "*.mov", "*.avi", "*.m4v", "*.ogv"})
        EXPECT_NE(videos.find(ext), std::string::npos) << ext;
    EXPECT_EQ(argv.back(), "--file-filter=All files | *");

    // Runs the queue further, so that a second delivery of the same pick would be noticed.
    for (int i = 0; i < 5; ++i)
        queue.runPending(&log);
    EXPECT_EQ(got.results.size(), 1u) << "a handler runs once";
}

TEST_F(FakeDialogs, CancelGivesNoneAndAFailingDialogSaysWhy) {
    install("zenity");
    struct Case {
        int status;
        bool error;
    };
    // Status 1 is a cancel and leaves no message; other failures must set lastError and be logged.
    // The log is shared by the three rounds, which works because no status text here is contained
    // in another: "exit status 255" does not contain "exit status 5".
    for (const Case c : {Case{1, false}, Case{5, true}, Case{255, true}}) {
        SCOPED_TRACE(c.status);
        answer("zenity", "", c.status);
        DesktopMediaGallery gallery(queue, &log, {.desktop = "GNOME"}, {.diskCache = false});
        Received got;
        gallery.pickVideos(got.handler(), "t", "video/*");
        ASSERT_TRUE(pumpUntil(got, 1));
        EXPECT_FALSE(got.results[0].has_value());
        EXPECT_EQ(gallery.lastError().empty(), !c.error) << gallery.lastError();
        EXPECT_EQ(loggedError("exit status " + std::to_string(c.status)), c.error);
    }
}

TEST_F(FakeDialogs, NoDialogProgramGivesNoneAndAMessageForTheScreen) {
    // Nothing is installed here, so PATH leads to an empty folder and neither picker can find a
    // program, whichever desktop it is told of.
    DesktopMediaGallery gallery(queue, &log, {.desktop = "GNOME"}, {.diskCache = false});
    DesktopFilePicker picker(queue, &log, {.desktop = "KDE"});
    Received got;
    EXPECT_EQ(gallery.pickVideos(got.handler(), "t", "video/*"), PermissionState::Granted);
    EXPECT_EQ(picker.pickFiles(got.handler(), {"application/x-subrip"}), PermissionState::Granted);
    // Even an answer known at once takes the way through the queue, so a caller never has its
    // handler run before pickVideos has returned.
    EXPECT_TRUE(got.results.empty()) << "even none waits for the queue";
    ASSERT_TRUE(pumpUntil(got, 2));
    EXPECT_FALSE(got.results[0].has_value());
    EXPECT_FALSE(got.results[1].has_value());
    EXPECT_EQ(gallery.lastError(), platform::desktop::noFileDialogMessage());
    EXPECT_EQ(picker.lastError(), platform::desktop::noFileDialogMessage());
    EXPECT_NE(gallery.lastError().find("zenity"), std::string::npos);
    EXPECT_NE(gallery.lastError().find("--videos"), std::string::npos);
    EXPECT_FALSE(gallery.dialogOpen());

    // Installed later, the next pick finds it and the message goes.
    install("zenity");
    answer("zenity", "/v/a.mp4\n");
    // The same gallery object finds the new program, so the search has to be made on each pick and
    // not once at construction.
    gallery.pickVideos(got.handler(), "t", "video/*");
    ASSERT_TRUE(pumpUntil(got, 3));
    EXPECT_EQ(*got.results[2], std::vector<std::string>{"/v/a.mp4"});
    EXPECT_EQ(gallery.lastError(), "");
}

TEST_F(FakeDialogs, PresetPathsAnswerEveryPickWithoutADialog) {
    install("zenity");
    // A relative preset path is expected to be completed with the current folder, while an
    // absolute one stays as it is, even with a dash leading its file name.
    const std::string cwd = fs::current_path().string();
    DesktopMediaGallery gallery(queue, &log,
                                {.presetPaths = std::vector<std::string>{"rel dir/a.mp4", "/abs/-b.mp4"}},
                                {.diskCache = false});
    DesktopFilePicker picker(queue, &log, {.presetPaths = std::vector<std::string>{"/subs/en.srt"}});
    Received got;
    EXPECT_EQ(gallery.pickVideos(got.handler(), "t", "video/*"), PermissionState::Granted);
    gallery.pickVideos(got.handler(), "t", "video/*");
    picker.pickFiles(got.handler(), {"application/x-subrip"});
    EXPECT_TRUE(got.results.empty());
    ASSERT_TRUE(pumpUntil(got, 3));
    const std::vector<std::string> videos{cwd + "/rel dir/a.mp4", "/abs/-b.mp4"};
    EXPECT_EQ(*got.results[0], videos);
    EXPECT_EQ(*got.results[1], videos) << "every pick, not just the first";
    EXPECT_EQ(*got.results[2], std::vector<std::string>{"/subs/en.srt"});
    // The program was there to be found, so it is the preset paths that kept the dialog away.
    EXPECT_FALSE(ran("zenity"));
}

TEST_F(FakeDialogs, KdeUsesKdialogWhenItIsThereAndZenityWhenNot) {
    install("zenity");
    install("kdialog");
    // kdialog prints one path on each line, so the space in the second name must not split it.
    answer("kdialog", "/v/one.mp4\n/v/two words.mkv\n");
    answer("zenity", "/v/z.mp4\n");
    {
        DesktopMediaGallery gallery(queue, &log, {.desktop = "KDE"}, {.diskCache = false});
        Received got;
        gallery.pickVideos(got.handler(), "Pick -x", "video/*");
        ASSERT_TRUE(pumpUntil(got, 1));
        EXPECT_EQ(*got.results[0], (std::vector<std::string>{"/v/one.mp4", "/v/two words.mkv"}));
        EXPECT_FALSE(ran("zenity"));
        const auto argv = args("kdialog");
        // Title and option are one argument joined by "=", so a dash in the title cannot be taken
        // for another option.
        EXPECT_TRUE(has(argv, "--title=Pick -x"));
        EXPECT_TRUE(has(argv, "--multiple"));
        EXPECT_TRUE(has(argv, "--separate-output"));
        ASSERT_GE(argv.size(), 3u);
        // The last three arguments belong together: the command, the folder to start in and the
        // filter.
        EXPECT_EQ(argv[argv.size() - 3], "--getopenfilename");
        EXPECT_EQ(argv[argv.size() - 2].front(), '/')
            << "an absolute start folder: " << argv[argv.size() - 2];
        EXPECT_EQ(argv.back().rfind("*.mp4 *.MP4 ", 0), 0u);
        // kdialog wants the patterns first, then a bar and the label, with a newline between
        // filters; zenity has label and patterns the other way round.
        EXPECT_NE(argv.back().find("|Videos\n*|All files"), std::string::npos) << argv.back();
    }
    fs::remove(dir / "bin" / "kdialog");
    // The desktop may be a colon-separated list of names. With kdialog removed, the pick has to
    // end up at zenity.
    DesktopMediaGallery gallery(queue, &log, {.desktop = "ubuntu:KDE"}, {.diskCache = false});
    Received got;
    gallery.pickVideos(got.handler(), "t", "video/*");
    ASSERT_TRUE(pumpUntil(got, 1));
    EXPECT_EQ(*got.results[0], std::vector<std::string>{"/v/z.mp4"});
}

TEST_F(FakeDialogs, OneDialogAtATime) {
    install("zenity");
    // Keeps the first dialog running until release, so the second pick is sure to arrive while it
    // is open.
    hold("zenity");
    answer("zenity", "/v/a.mp4\n");
    DesktopMediaGallery gallery(queue, &log, {.desktop = "GNOME"}, {.diskCache = false});
    Received first;
    Received second;
    gallery.pickVideos(first.handler(), "t", "video/*");
    gallery.pickVideos(second.handler(), "t", "video/*");
    // The second pick is answered with none straight away instead of waiting its turn, and the
    // first keeps its own handler and result.
    ASSERT_TRUE(pumpUntil(second, 1));
    EXPECT_FALSE(second.results[0].has_value()) << "a second pick while the dialog is open";
    EXPECT_TRUE(first.results.empty()) << "the dialog is still open";
    EXPECT_TRUE(gallery.dialogOpen());
    release("zenity");
    ASSERT_TRUE(pumpUntil(first, 1));
    EXPECT_EQ(*first.results[0], std::vector<std::string>{"/v/a.mp4"});
}

TEST_F(FakeDialogs, APickerGoneWithItsDialogOpenStillDeliversNone) {
    install("zenity");
    hold("zenity");
    // Declared outside the block, because the delivery comes after the gallery is gone. The dialog
    // is never released, so the none below cannot come from the script: destroying the gallery has
    // to cause it.
    Received got;
    {
        DesktopMediaGallery gallery(queue, &log, {.desktop = "GNOME"}, {.diskCache = false});
        gallery.pickVideos(got.handler(), "t", "video/*");
        ASSERT_TRUE(gallery.dialogOpen());
    }
    ASSERT_TRUE(pumpUntil(got, 1));
    EXPECT_FALSE(got.results[0].has_value());
}

TEST_F(FakeDialogs, SubtitlePickerOffersTheAllowedTypesThenEverySubtitleFormat) {
    install("zenity");
    answer("zenity", "/subs/a.srt\x1e/subs/b.vtt\n");
    DesktopFilePicker picker(queue, &log, {.desktop = "GNOME", .startDirectory = "/media/-films"});
    // The type goes straight back into pickFiles, so the two calls must agree on what it means.
    const std::string srt = picker.fileTypeForExtension("srt");
    Received got;
    EXPECT_EQ(picker.pickFiles(got.handler(), {srt}), PermissionState::Granted);
    ASSERT_TRUE(pumpUntil(got, 1));
    EXPECT_EQ(*got.results[0], (std::vector<std::string>{"/subs/a.srt", "/subs/b.vtt"}));

    const auto argv = args("zenity");
    EXPECT_TRUE(has(argv, "--title=Select subtitle files"));
    // The added slash at the end makes zenity open the path as a folder instead of taking "-films"
    // for a file name.
    EXPECT_TRUE(has(argv, "--filename=/media/-films/"));
    std::vector<std::string> filters;
    // The prefix "--file-filter=" is 14 characters long, so substr(14) leaves just the label and
    // the patterns.
    for (const std::string& arg : argv)
        if (arg.rfind("--file-filter=", 0) == 0)
            filters.push_back(arg.substr(14));
    ASSERT_EQ(filters.size(), 3u);
    // From narrow to wide: first only the types the caller allowed, then every subtitle format,
    // then any file.
    EXPECT_EQ(filters[0], "Subtitles | *.srt *.SRT");
    for (const char* ext :
         {"*.srt", "*.sub", "*.ssa", "*.ass", "*.vtt", "*.ttml", "*.dfxp", "*.xml", "*.txt"})
        EXPECT_NE(filters[1].find(ext), std::string::npos) << ext;
    EXPECT_EQ(filters[1].rfind("All subtitle files | ", 0), 0u);
    EXPECT_EQ(filters[2], "All files | *");
}

TEST(DesktopFileTypes, ExtensionsMapToTheTypesThePickerFiltersBy) {
    platform::MainThreadQueue queue;
    // The mapping works without a log, so null is passed for it.
    DesktopFilePicker picker(queue, nullptr);
    struct Case {
        const char* extension;
        const char* type;
    };
    // Upper case gives the same type as lower case, and "ass" and "ssa" share one. An unknown
    // extension is not refused but becomes a pattern of its own, as "zzz" gives "*.zzz".
    for (const Case c :
         {Case{"srt", "application/x-subrip"}, Case{"SRT", "application/x-subrip"}, Case{"vtt", "text/vtt"},
          Case{"ass", "text/x-ssa"}, Case{"ssa", "text/x-ssa"}, Case{"sub", "text/x-microdvd"},
          Case{"ttml", "application/ttml+xml"}, Case{"mkv", "video/x-matroska"}, Case{"zzz", "*.zzz"}}) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(picker.fileTypeForExtension(c.extension), c.type);
    }
}

TEST(DialogOutput, PiecesArePathsAndNamesHoldingTheSeparatorAreRejoined) {
    // The paths that exist as far as the parser can tell. The literals are split after \x1e
    // because a hex escape takes in all hex digits that follow it: written in one piece, the b of
    // "b.mp4" would become part of the escape.
    const std::set<std::string> onDisk = {"/d/a\x1e"
                                          "b.mp4",
                                          "/d/x\ny.mp4",
                                          "/d/dir\x1e"
                                          "odd/c.mp4"};
    auto exists = [&](const std::string& p) { return onDisk.count(p) != 0; };
    struct Case {
        DialogProgram program;
        std::string output;
        std::vector<std::string> paths;
        // Counts pieces of the output that could not be made into a path.
        int unreadable;
    };
    // In the first rejoining case the pieces are "/d/a", "b.mp4" and "/d/c.mp4"; the first two
    // name a known file only when joined, so two paths come out. "(null)" is dropped and counted.
    // For kdialog, "/d/p" and "q.mp4" joined are not on disk, so the first stays a path and the
    // second is counted. A plain path such as "/d/one.mp4" is accepted although it is not in the
    // set.
    const Case cases[] = {
        {DialogProgram::Zenity, "", {}, 0},
        {DialogProgram::Zenity, "\n", {}, 0},
        {DialogProgram::Zenity, "/d/one.mp4\n", {"/d/one.mp4"}, 0},
        {DialogProgram::Zenity,
         "/d/a\x1e"
         "b.mp4\x1e/d/c.mp4\n",
         {"/d/a\x1e"
          "b.mp4",
          "/d/c.mp4"},
         0},
        {DialogProgram::Zenity,
         "/d/dir\x1e"
         "odd/c.mp4\n",
         {"/d/dir\x1e"
          "odd/c.mp4"},
         0},
        {DialogProgram::Zenity, "/d/a.mp4\x1e(null)\x1e/d/b.mp4\n", {"/d/a.mp4", "/d/b.mp4"}, 1},
        {DialogProgram::Zenity, "/d/x\ny.mp4\n", {"/d/x\ny.mp4"}, 0},
        {DialogProgram::Kdialog, "/d/a.mp4\n/d/b c.mp4\n", {"/d/a.mp4", "/d/b c.mp4"}, 0},
        {DialogProgram::Kdialog, "/d/x\ny.mp4\n/d/z.mp4\n", {"/d/x\ny.mp4", "/d/z.mp4"}, 0},
        {DialogProgram::Kdialog, "/d/p\nq.mp4\n", {"/d/p"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto parsed = parseDialogOutput(c.program, c.output, exists);
        EXPECT_EQ(parsed.paths, c.paths);
        EXPECT_EQ(parsed.unreadable, c.unreadable);
    }
}

} // namespace

namespace {

TEST(AppPictures, ComeFromTheirFolderRowsFromTheBottomAndNothingOutsideItIsRead) {
    const fs::path dir = fs::temp_directory_path() / ("matinee-pictures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "theatres");
    // Two rows of two pixels: red on top, blue below.
    platform::desktop::media::Picture picture{
        .width = 2, .height = 2, .rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}};
    ASSERT_TRUE(platform::desktop::media::writePicture((dir / "theatres" / "hall.png").string(), picture));
    // A valid picture one level above the folder: "../secret" must be refused for its place, not
    // because the file is missing or cannot be read.
    ASSERT_TRUE(platform::desktop::media::writePicture((dir / "secret.png").string(), picture));
    std::ofstream(dir / "theatres" / "broken.png") << "not a picture";

    platform::MainThreadQueue queue;
    engine::Log log;
    DesktopMediaGallery gallery(queue, &log, {}, {.diskCache = false});
    // Before a folder is set, any name gives null.
    EXPECT_EQ(gallery.appPicture("hall"), nullptr) << "no folder yet";
    gallery.setPictureFolder((dir / "theatres").string());

    const auto hall = gallery.appPicture("hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->name, "picture:hall");
    EXPECT_EQ(hall->width, 2);
    EXPECT_EQ(hall->height, 2);
    // Two by two pixels of four bytes are 16.
    ASSERT_EQ(hall->rgba.size(), 16u);
    // Byte 2 is the blue of the first pixel, from the lower row. A row takes 2 * 4 = 8 bytes, so
    // byte 8 is the red of the first pixel in the upper row. The picture was written with its top
    // row first, so loading has to turn the rows over.
    EXPECT_EQ(hall->rgba[2], 255) << "the bottom row first, as textures keep them";
    EXPECT_EQ(hall->rgba[8], 255) << "then the top one";
    // No file, a file that is no picture, a way out of the folder, an empty name and the parent
    // folder itself: all give null, with no other sign to the caller.
    for (const char* name : {"missing", "broken", "../secret", "", ".."})
        EXPECT_EQ(gallery.appPicture(name), nullptr) << name;
    fs::remove_all(dir);
}

} // namespace
