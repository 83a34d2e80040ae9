/*
 * Checks that two programs saving to one store file do not lose each other's favourites.
 * TwoPrograms writes a starting list to disk, then opens stores that each have the mergers added;
 * each store changes its own copy, and the second to save has to merge with what the first has
 * written. The result is read back from disk, and what the stores log is collected in one list.
 */
#include "desktop/store_mergers.hpp"

#include "library/favourites_codec.hpp"
#include "library/video_select.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app::desktop {
namespace {

namespace fs = std::filesystem;
using platform::desktop::JsonStore;
using Paths = std::vector<std::string>;

// mkdtemp replaces the X's in place, so it needs a writable string. The destructor ignores errors,
// since a throw from it would end the test program.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "matinee-mergers-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Two Matinees open on one store, as the desktop program opens it.
struct TwoPrograms {
    // Must stay above `file`, which is built from its path; members are initialised in this order.
    TempDir dir;
    fs::path file = dir.path / "store.json";
    std::vector<std::string> lines;

    explicit TwoPrograms(const Paths& favourites) {
        JsonStore seed(file);
        seed.setString(VideoSelect::kStoreKey, encodeFavourites(favourites));
        EXPECT_TRUE(seed.trySave());
    }
    // The log callback keeps `this`, so the stores must be destroyed before this object; the tests
    // declare them after it.
    std::unique_ptr<JsonStore> open() {
        auto store = std::make_unique<JsonStore>(
            file, [this](auto, std::string_view text) { lines.emplace_back(text); });
        addStoreMergers(*store);
        return store;
    }
    static void star(JsonStore& store, const Paths& favourites) {
        store.setString(VideoSelect::kStoreKey, encodeFavourites(favourites));
    }
    Paths saved() const { return decodeFavourites(JsonStore(file).getString(VideoSelect::kStoreKey)); }
};

TEST(StoreMergers, FavouritesStarredInTwoProgramsAreAllKept) {
    TwoPrograms programs({"/v/old.mp4", "/v/gone.mp4"});
    auto first = programs.open();
    auto second = programs.open();
    TwoPrograms::star(*first, {"/v/old.mp4", "/v/gone.mp4", "/v/a.mp4"});
    // Drops gone.mp4 and adds a path with a comma, without knowing of the first program's a.mp4.
    // Merged, the removal and both additions hold.
    TwoPrograms::star(*second, {"/v/old.mp4", "/v/b,c.mp4"});
    ASSERT_TRUE(first->trySave());
    ASSERT_TRUE(second->trySave());
    EXPECT_EQ(programs.saved(), (Paths{"/v/old.mp4", "/v/a.mp4", "/v/b,c.mp4"}));
    EXPECT_THAT(programs.lines, ::testing::IsEmpty());
}

TEST(StoreMergers, AFavouriteWithNoRoomLeftIsNamedInTheLog) {
    // Fills every place, so the second program's one addition finds no room when it saves; the
    // list already on disk stays as it is.
    Paths full;
    for (std::size_t i = 0; i < VideoSelect::kCapacity; ++i)
        full.push_back("/v/" + std::to_string(i) + ".mp4");
    TwoPrograms programs({});
    auto first = programs.open();
    auto second = programs.open();
    TwoPrograms::star(*first, full);
    TwoPrograms::star(*second, {"/v/mine.mp4"});
    ASSERT_TRUE(first->trySave());
    ASSERT_TRUE(second->trySave());
    EXPECT_EQ(programs.saved(), full);
    ASSERT_EQ(programs.lines.size(), 1u);
    EXPECT_THAT(programs.lines[0], ::testing::HasSubstr("\"/v/mine.mp4\""));
}

} // namespace
} // namespace app::desktop
