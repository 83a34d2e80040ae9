/*
 * Checks which files next to a film are offered as its subtitles. The fixture gives each test an
 * empty folder and a log; a test creates files by name, calls subtitlesBeside with the film's
 * path, and compares the returned paths and the log lines. The files need not be real films, as
 * only names and kinds of file are varied.
 */
#include "desktop/subtitles_beside.hpp"

#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app::desktop {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class SubtitlesBeside : public ::testing::Test {
protected:
    SubtitlesBeside() {
        // The test's name and the process id keep tests that run side by side apart. The folder is
        // emptied first, in case an ended process with the same id left one.
        dir = fs::temp_directory_path() / ("matinee-beside-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SubtitlesBeside() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Returns the full path, so a test can create a file and list it as expected in one step.
    std::string touch(const std::string& name) {
        std::ofstream(dir / name) << "1\n00:00:01,000 --> 00:00:02,000\nHi\n";
        return (dir / name).string();
    }

    fs::path dir;
    engine::Log log;
};

TEST_F(SubtitlesBeside, FindsTheFilesNamedForTheFilmWithAKnownExtensionInNameOrder) {
    const std::string film = touch("film.mkv");
    // Listed in byte order, where capitals come before small letters. The extension matches in any
    // case, as film.ASS shows, but the film's name does not: Film.srt is among the others.
    const Paths wanted = {touch("film.ASS"), touch("film.en.srt"), touch("film.fr.forced.vtt"),
                          touch("film.srt"), touch("film.ssa"),    touch("film.sub"),
                          touch("film.ttml")};
    for (const char* other : {"filmography.srt", "other.srt", "film.srt.bak", "film.txt", "film.", ".srt",
                              "Film.srt", "film.en", "dvd.sub", "dvd.idx"})
        touch(other);
    // Not files: a folder with a subtitle's name, and a link to nowhere.
    fs::create_directory(dir / "film.extra.srt");
    fs::create_symlink(dir / "gone.srt", dir / "film.gone.srt");
    // A link to a file is as good as the file.
    fs::create_symlink(dir / "other.srt", dir / "film.link.srt");
    Paths expected = wanted;
    // Place 3 lies between film.fr.forced.vtt and film.srt, where "film.link.srt" sorts.
    expected.insert(expected.begin() + 3, (dir / "film.link.srt").string());

    EXPECT_EQ(subtitlesBeside(film, log), expected);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SubtitlesBeside, ADvdsPicturesBesideTheirIndexAreNotText) {
    const std::string film = touch("film.mkv");
    touch("film.sub");
    touch("film.idx");
    // film.idx rules out film.sub only; this one has no film.en.idx beside it and stays.
    const std::string text = touch("film.en.sub");
    EXPECT_EQ(subtitlesBeside(film, log), Paths{text});
}

TEST_F(SubtitlesBeside, AFolderThatCannotBeListedOffersNoneAndIsLogged) {
    // In the first the folder does not exist; in the second a plain file stands where the folder
    // should be.
    for (const fs::path& film : {dir / "missing" / "film.mkv", dir / "plain.txt" / "film.mkv"}) {
        SCOPED_TRACE(film.string());
        touch("plain.txt");
        // Cleared on each round, so that the count of one line below belongs to this path.
        log.clear();
        EXPECT_TRUE(subtitlesBeside(film.string(), log).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Information);
        EXPECT_NE(log.lines()[0].text.find(film.string()), std::string::npos);
    }
}

} // namespace
} // namespace app::desktop
