/*
 * Checks how file names given without an option become films and subtitles, and how the data
 * folder is found. parseCommandLine gathers such names in files; withFileArguments sorts them into
 * videos and subtitles with a predicate, empties files and may choose the starting scene.
 * readsAsSubtitles is tried on real files in a temporary folder and judges by size and content.
 * The last tests derive the data folder from an executable's path and load the default settings
 * from there.
 */
#include "desktop/data_files.hpp"
#include "desktop/file_arguments.hpp"
#include "desktop/settings_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace app::desktop {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Files = std::optional<std::vector<std::string>>;

TEST(FileArgumentsTest, ArgumentsThatAreNoOptionAreFilesInOrder) {
    // Whether an argument is a file depends on what stands before it. --windowed takes 800x600 as
    // its value, while --sim-media takes none, so the b.srt after it is a file. --videos takes
    // names until the next option or "--".
    struct Case {
        Args args;
        std::vector<std::string> files;
        Files videos;
    } cases[] = {
        {{"film.mp4"}, {"film.mp4"}, std::nullopt},
        {{"/films/a b.mkv", "a.srt", "c.webm"}, {"/films/a b.mkv", "a.srt", "c.webm"}, std::nullopt},
        // Options between files, before and after them; a list option takes what follows it.
        {{"--windowed", "800x600", "a.mp4", "--sim-media", "b.srt"}, {"a.mp4", "b.srt"}, std::nullopt},
        {{"a.mp4", "--videos", "b.mp4", "c.srt"}, {"a.mp4"}, Files{{"b.mp4", "c.srt"}}},
        // After "--" every argument is a file, dashes and all.
        {{"--", "--help", "-v", "x.mp4"}, {"--help", "-v", "x.mp4"}, std::nullopt},
        {{"--videos", "a.mp4", "--", "b.mp4"}, {"b.mp4"}, Files{{"a.mp4"}}},
        {{"--"}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedCommandLine result = parseCommandLine(c.args);
        ASSERT_TRUE(result.options.has_value()) << result.error;
        EXPECT_EQ(result.options->files, c.files);
        EXPECT_EQ(result.options->videos, c.videos);
        // After "--" even --help is just a file name and must not ask for the help text.
        EXPECT_FALSE(result.options->help);
    }
}

// An empty name is refused even after "--", where dashes are allowed. A lone dash is not accepted
// as a file, and arguments with one leading dash get a different message from unknown options with
// two.
TEST(FileArgumentsTest, BadFileArgumentsAreRejected) {
    struct Case {
        Args args;
        const char* error;
    } cases[] = {
        {{""}, "an empty FILE name"},
        {{"a.mp4", "", "b.mp4"}, "an empty FILE name"},
        {{"--", "a.mp4", ""}, "an empty FILE name"},
        {{"a.mp4", "-x"}, "unexpected argument '-x'"},
        {{"-"}, "unexpected argument '-'"},
        {{"a.mp4", "--no-such-option"}, "unknown option --no-such-option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedCommandLine result = parseCommandLine(c.args);
        // A failed parse carries no options at all, only the error, so callers cannot go on with
        // half a command line.
        EXPECT_FALSE(result.options.has_value());
        EXPECT_THAT(result.error, ::testing::HasSubstr(c.error));
    }
}

TEST(FileArgumentsTest, FilmsAndSubtitleFilesAreSortedAndTheRunStartsInTheHeadset) {
    // The content decides in the program; here the name does, so that the table shows the sorting.
    const IsSubtitleFile byName = [](const std::string& path) { return path.ends_with(".txt"); };
    struct Case {
        Args args;
        Files videos;
        Files subtitles;
        // One film needs no choosing and leads to TheatreSelection; two or more lead to
        // MovieSelection. The films of --videos are counted too, but only if at least one film
        // came as a plain argument. nullopt leaves the start as it was.
        std::optional<std::string> scene;
    } cases[] = {
        {{}, std::nullopt, std::nullopt, std::nullopt},
        {{"a.mp4"}, Files{{"a.mp4"}}, std::nullopt, "TheatreSelection"},
        {{"a.txt", "a.mp4"}, Files{{"a.mp4"}}, Files{{"a.txt"}}, "TheatreSelection"},
        {{"a.mp4", "b.mkv", "b.txt", "a.txt"}, Files{{"a.mp4", "b.mkv"}}, Files{{"b.txt", "a.txt"}},
         "MovieSelection"},
        // Subtitle files alone pick no film: the run starts as usual, the subtitle picker answered.
        {{"a.txt"}, std::nullopt, Files{{"a.txt"}}, std::nullopt},
        // The option's films come first and count: two films in all is a choice to make.
        {{"b.mp4", "--videos", "a.mp4"}, Files{{"a.mp4", "b.mp4"}}, std::nullopt, "MovieSelection"},
        {{"b.txt", "--subtitles", "a.txt"}, std::nullopt, Files{{"a.txt", "b.txt"}}, std::nullopt},
        // A scene asked for is kept; --videos alone starts as it always has.
        {{"a.mp4", "--scene", "ClassicHall"}, Files{{"a.mp4"}}, std::nullopt, "ClassicHall"},
        {{"--videos", "a.mp4"}, Files{{"a.mp4"}}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedCommandLine parsed = parseCommandLine(c.args);
        ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
        const CommandLine cl = withFileArguments(*parsed.options, byName);
        EXPECT_EQ(cl.videos, c.videos);
        EXPECT_EQ(cl.subtitles, c.subtitles);
        EXPECT_EQ(cl.scene, c.scene);
        // The names have moved into the two lists. Left in files as well, they would be held
        // twice.
        EXPECT_TRUE(cl.files.empty());
    }
}

class ReadsAsSubtitlesTest : public ::testing::Test {
protected:
    // The folder is made and removed around each test, so no test sees the files of another.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("matinee-file-arguments-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode and the string's own length keep the bytes as given, zero bytes included. The
    // temporary stream closes at the end of its statement, so the file is complete before its path
    // is returned.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir;
};

TEST_F(ReadsAsSubtitlesTest, TheContentDecidesNotTheName) {
    const std::string srt = "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
    // The files are written while the table is being built. Contents that hold zero bytes are
    // given with an explicit length, because a string made from a bare literal would end at the
    // first zero.
    struct Case {
        fs::path path;
        bool subtitles;
    } cases[] = {
        {write("a.srt", srt), true},
        {write("named like a film.mp4", srt), true},
        {write("a.vtt", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello\n"), true},
        {write("utf16.srt", std::string("\xFF\xFE", 2) + [&] {
             // Little-endian UTF-16, as the FF FE mark in front announces: each ASCII character is
             // followed by a zero byte, so '1' becomes 31 00.
             std::string wide;
             for (const char ch : srt)
                 wide += std::string{ch, '\0'};
             return wide;
         }()),
         true},
        // A film's first bytes, and binary noise with an arrow in it that passes for cues without a time.
        {write("film.srt", std::string("\0\0\0\x20" "ftypisom\0\0\x02\0isomiso2avc1mp41", 32)), false},
        {write("noise.bin", std::string("\x01\x02 -> \x7f\x03\n\n\xff\xfe\x00 -> x", 17)), false},
        {write("empty.srt", ""), false},
        {dir / "missing.srt", false},
        {dir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        // An empty or missing file and a folder must all give false rather than throw, which sorts
        // them with the films.
        EXPECT_EQ(readsAsSubtitles(c.path), c.subtitles);
    }
}

TEST_F(ReadsAsSubtitlesTest, AFileTooBigForSubtitlesIsAFilmUnread) {
    // Real cues, about 8 kB of them, so that a refusal below can only come from the file's size.
    std::string cues;
    for (int i = 1; i <= 200; ++i)
        cues += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\nHello\n\n";
    const fs::path big = write("big.srt", cues);
    // resize_file changes the length without touching the bytes that stay, and any bytes it adds
    // read as zero. Both checks therefore see the same beginning, first one byte above the limit
    // and then exactly at it.
    fs::resize_file(big, kMaxSubtitleFileBytes + 1);
    EXPECT_FALSE(readsAsSubtitles(big));
    fs::resize_file(big, kMaxSubtitleFileBytes);
    EXPECT_TRUE(readsAsSubtitles(big)) << "at the limit the content still decides";
}

// The last two parts of the path give way to share/matinee: /opt/m/bin/matinee leaves /opt/m, and
// so /opt/m/share/matinee. Earlier folders named matinee are kept.
TEST(DataFilesTest, TheDataFolderIsBesideTheExecutablesFolder) {
    EXPECT_EQ(dataFolderFor("/usr/bin/matinee"), fs::path("/usr/share/matinee"));
    EXPECT_EQ(dataFolderFor("/opt/m/bin/matinee"), fs::path("/opt/m/share/matinee"));
    EXPECT_EQ(dataFolderFor("/home/u/matinee/build/bin/matinee"), fs::path("/home/u/matinee/build/share/matinee"));
}

// The build tree holds what an installed program finds beside it, so the same lookup serves both.
TEST(DataFilesTest, TheBuildTreeHoldsTheDefaultSettingsWhereTheLookupFindsThem) {
    // This is the test program itself, so it has to lie in a folder of the build tree that has
    // share/matinee beside it.
    const auto self = runningExecutable();
    ASSERT_TRUE(self.has_value());
    EXPECT_TRUE(self->is_absolute());
    EXPECT_TRUE(fs::exists(*self));
    const LoadedSettings loaded = loadSettingsFile(dataFolderFor(*self) / kDefaultSettingsName);
    ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
    // The default settings must load without a single warning, not merely load.
    EXPECT_TRUE(loaded.warnings.empty());
}

} // namespace
} // namespace app::desktop
