// A viewer's correction of a film's layout lasts: it is in the store file for the next run.

#include "desktop/store_mergers.hpp"
#include "platform/desktop/json_store.hpp"
#include "theatre/film_layout_memory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "matinee-layouts-XXXXXX").string();
        // mkdtemp writes over the six X's in place, which is why the pattern is a writable string,
        // and creates a folder with a name not yet in use.
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The overload with an error code does not throw for a failed removal. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(FilmLayoutStore, ACorrectionSurvivesANewStoreOnTheSameFileAndADamagedOneReadsAsNone) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    const FilmLayout dive{StereoLayout::OverUnder, Projection::Sphere};
    {
        // Each store lives in its own scope, so the next one starts from what save left in the
        // file and not from shared memory.
        platform::desktop::JsonStore store(file);
        // The key is the path, the byte 1F and a further part that tells files of the same name
        // apart. The literal is split because a hex escape takes every hex digit after it:
        // \x1f1234 would be one escape.
        FilmLayoutMemory(store).remember("/films/dive.mp4\x1f"
                                         "1234",
                                         dive, {});
        store.save();
    }
    {
        platform::desktop::JsonStore store(file);
        EXPECT_EQ(FilmLayoutMemory(store).recall("/films/dive.mp4\x1f"
                                                 "1234"),
                  dive);
        EXPECT_EQ(FilmLayoutMemory(store).recall("/films/dive.mp4\x1f"
                                                 "999"),
                  std::nullopt)
            << "another file under the same name";
    }

    std::ofstream(file) << R"({"filmLayouts": "L1\u0001\u0002garbage", "userFav": "/films/a.mp4"})";
    platform::desktop::JsonStore store(file);
    EXPECT_EQ(FilmLayoutMemory(store).recall("/films/dive.mp4\x1f"
                                             "1234"),
              std::nullopt);
    EXPECT_EQ(store.getString("userFav"), "/films/a.mp4") << "the rest of the store is as it was";
    // Damaged text must not stop new corrections from being remembered.
    FilmLayoutMemory(store).remember("/films/b.mp4", dive, {});
    EXPECT_EQ(FilmLayoutMemory(store).recall("/films/b.mp4"), dive);
}

TEST(FilmLayoutStore, TwoProgramsOnOneStoreKeepEachOthersCorrections) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    const FilmLayout sbs{StereoLayout::SideBySide, Projection::Flat};
    const FilmLayout sphere{StereoLayout::Mono, Projection::Sphere};
    {
        // Both stores open before either saves, so neither knows the other's film.
        platform::desktop::JsonStore first(file);
        platform::desktop::JsonStore second(file);
        desktop::addStoreMergers(first);
        desktop::addStoreMergers(second);
        FilmLayoutMemory(first).remember("/films/a.mp4", sbs, {});
        FilmLayoutMemory(second).remember("/films/b.mp4", sphere, {});
        first.save();
        // This store saves last and was only told of b.mp4. Without the mergers its own value
        // would replace the one that holds a.mp4.
        second.save();
    }
    platform::desktop::JsonStore store(file);
    EXPECT_EQ(FilmLayoutMemory(store).recall("/films/a.mp4"), sbs);
    EXPECT_EQ(FilmLayoutMemory(store).recall("/films/b.mp4"), sphere);
}

} // namespace
} // namespace app
