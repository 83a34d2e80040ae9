// The films' remembered positions as the store keeps them: any path comes back byte for byte, the
// table holds the most recent films only, and a damaged value costs the positions, never the app.

#include "theatre/resume_memory.hpp"
#include "theatre/resume_table.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

FilmIdentity film(std::string path, std::optional<std::uint64_t> size = std::nullopt) {
    return {.path = std::move(path), .size = size};
}

// Bytes that are not UTF-8, and a NUL inside.
constexpr char kOddPath[] = "/v/\xff\xfe not utf-8 \0 nul";

TEST(ResumeTable, AnyPathAndSizeComeBackAsTheyWent) {
    const std::vector<FilmIdentity> films{
        film("/v/a.mp4", 1234),
        film("/v/with spaces, commas: and 12:34.mkv"),
        film("/v/two\nlines\n1 - 5:x.mp4", 0),
        film(std::string(kOddPath, sizeof kOddPath - 1), 18446744073709551615ull),
        film("/picked/7340032/Film.mp4"),
    };
    ResumeTable table;
    std::int64_t ms = 5000;
    for (const FilmIdentity& f : films)
        table.put(f, ms += 1000);
    const ResumeTable back = ResumeTable::decode(table.encode());
    ASSERT_EQ(back.entries().size(), films.size());
    for (std::size_t i = 0; i < films.size(); ++i) {
        // Most recent first.
        EXPECT_EQ(back.entries()[i].film, films[films.size() - 1 - i]);
        EXPECT_EQ(back.entries()[i].positionMs, table.entries()[i].positionMs);
    }
    // The size is part of the identity: the same name with another size is another film.
    EXPECT_EQ(back.find(film("/v/a.mp4", 1234)), 6000);
    EXPECT_EQ(back.find(film("/v/a.mp4", 1235)), std::nullopt);
    EXPECT_EQ(back.find(film("/v/a.mp4")), std::nullopt);
}

TEST(ResumeTable, HoldsTheMostRecentFilmsOnly) {
    ResumeTable table;
    for (std::size_t i = 0; i <= ResumeTable::kCapacity; ++i)
        table.put(film("/v/" + std::to_string(i)), std::int64_t(i) * 1000);
    ASSERT_EQ(table.entries().size(), ResumeTable::kCapacity);
    EXPECT_EQ(table.find(film("/v/0")), std::nullopt) << "the one left longest ago goes";
    EXPECT_EQ(table.entries().front().film.path, "/v/200");

    // Watching an old one again makes it the most recent, and another film then pushes out the next.
    table.put(film("/v/1"), 99000);
    table.put(film("/v/new"), 1000);
    EXPECT_EQ(table.find(film("/v/1")), 99000);
    EXPECT_EQ(table.find(film("/v/2")), std::nullopt);
    EXPECT_EQ(table.entries().size(), ResumeTable::kCapacity);

    table.remove(film("/v/1"));
    EXPECT_EQ(table.find(film("/v/1")), std::nullopt);
    EXPECT_EQ(table.entries().size(), ResumeTable::kCapacity - 1);

    // A longer table written by hand is read to its bound.
    std::string text = "1";
    for (int i = 0; i < 300; ++i)
        text += "\n1000 - " + std::to_string(std::to_string(i).size()) + ":" + std::to_string(i);
    EXPECT_EQ(ResumeTable::decode(text).entries().size(), ResumeTable::kCapacity);
}

TEST(ResumeTable, ADamagedValueReadsAsEmpty) {
    ResumeTable good;
    good.put(film("/v/a.mp4", 10), 61000);
    const std::string text = good.encode();
    ASSERT_EQ(ResumeTable::decode(text).entries().size(), 1u);
    for (const std::string& damaged : {
             std::string(),
             std::string("2\n61000 10 8:/v/a.mp4"),  // another version
             std::string("1\n61000 10 8:/v/a.mp"),   // cut short
             std::string("1\n61000 10 9:/v/a.mp4"),  // a length past the end
             std::string("1\n61000 10 7:/v/a.mp4"),  // a length short of the line
             std::string("1\n-61000 10 8:/v/a.mp4"), // a sign
             std::string("1\n61000 x 8:/v/a.mp4"),
             std::string("1\n61000 10 8/v/a.mp4"),
             std::string("1\n99999999999999999999 10 8:/v/a.mp4"), // past 64 bits
             std::string("1\n61000 10 99999999999999999999:/v/a.mp4"),
             std::string("1\n") + text.substr(2) + "\ngarbage", // a good entry, then damage
             std::string("/v/a.mp4,/v/b.mp4"),
             std::string("1 61000 10 8:/v/a.mp4"),
             std::string("1\n\n61000 10 8:/v/a.mp4"),
         }) {
        SCOPED_TRACE(damaged);
        EXPECT_TRUE(ResumeTable::decode(damaged).entries().empty());
    }
}

TEST(ResumeTable, AFilmIsKnownByItsPathAndItsSize) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("matinee-resume-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "film.mkv").string();
    std::ofstream(path) << "twelve bytes";
    EXPECT_EQ(filmIdentity(path), film(path, 12));
    // Saved over with another film under the same name, it is another film.
    std::ofstream(path) << "a longer film";
    EXPECT_EQ(filmIdentity(path), film(path, 13));
    // What holds no regular file is known by its path alone; a folder is not read.
    EXPECT_EQ(filmIdentity((dir / "missing.mkv").string()), film((dir / "missing.mkv").string()));
    EXPECT_EQ(filmIdentity(dir.string()), film(dir.string()));
    // The browser's path for a picked file already holds its size.
    EXPECT_EQ(filmIdentity("/picked/12/film.mkv"), film("/picked/12/film.mkv"));
    std::filesystem::remove_all(dir);
}

TEST(ResumeMemory, TheStartAndTheLastTwoPercentAreNothingToResume) {
    struct Case {
        double seconds;
        double length;
        std::optional<std::int64_t> kept;
    };
    for (const Case& c : {
             Case{12.0, 600.0, 12000},
             Case{4.99, 600.0, std::nullopt},
             Case{5.0, 600.0, 5000},
             Case{587.9, 600.0, 587900}, // 97.98 %
             Case{588.0, 600.0, std::nullopt},
             Case{599.9, 600.0, std::nullopt},
             Case{12.0, 0.0, std::nullopt}, // length unknown
             Case{7200.0004, 9000.0, 7200000},
         }) {
        SCOPED_TRACE(testing::Message() << c.seconds << " of " << c.length);
        EXPECT_EQ(ResumeMemory::positionToKeep(c.seconds, c.length), c.kept);
    }
}

} // namespace
} // namespace app
