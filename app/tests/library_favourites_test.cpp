/*
 * Checks how the list of favourite videos is kept as one string, merged with another program's
 * list, and changed by clicking marker buttons, and how a preview starts playing. A click on a
 * marker adds its path to the shared picks or takes it out and stores the encoded list at once;
 * the marker's colour follows on the next frame. Entering a scene after a restart decodes the
 * stored string again, so the codec and the markers must agree on its form. The simulated disk
 * therefore has to be filled before a scene is entered.
 */
#include "library_support.hpp"

#include "library/favourites_codec.hpp"
#include "library/video_preview.hpp"
#include "library/video_select.hpp"

#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app::library_test {
namespace {

using Paths = std::vector<std::string>;

// The plain form is split at each comma and empty pieces are dropped, so stray commas at the
// start, middle or end add nothing. No character escapes a comma here: a backslash before one
// stays at the end of the first path, and the split still happens.
TEST(FavouritesCodec, ReadsThePlainJoinedFormAsBeforeWithoutEmptyEntries) {
    const struct {
        const char* stored;
        Paths paths;
    } cases[] = {
        {"", {}},
        {"/v/a.mp4", {"/v/a.mp4"}},
        {"/v/a.mp4,/v/b.mp4", {"/v/a.mp4", "/v/b.mp4"}},
        // What a fresh install wrote: the phantom empty entry first.
        {",/v/a.mp4", {"/v/a.mp4"}},
        {"/v/a.mp4,,/v/b.mp4,", {"/v/a.mp4", "/v/b.mp4"}},
        {",", {}},
        // A backslash meant nothing to the plain form and still means nothing.
        {"/v/a\\,b.mp4", {"/v/a\\", "b.mp4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(decodeFavourites(c.stored), c.paths);
    }
}

// A list that needs no escaping is written as its paths joined by commas, backslashes untouched.
// An empty path is left out, so writing cannot bring back the phantom entry.
TEST(FavouritesCodec, WritesListsWithoutCommasInThePlainForm) {
    EXPECT_EQ(encodeFavourites({}), "");
    EXPECT_EQ(encodeFavourites({"/v/a.mp4"}), "/v/a.mp4");
    EXPECT_EQ(encodeFavourites({"/v/a.mp4", "/v/b\\c.mp4"}), "/v/a.mp4,/v/b\\c.mp4");
    EXPECT_EQ(encodeFavourites({"", "/v/a.mp4"}), "/v/a.mp4");
}

// This program's changes since it last read the favourites (`saved` to `ours`) over another's
// (`theirs`): each side's adds and removals stand, in the other's order, this one's adds after.
TEST(FavouritesCodec, MergingKeepsTheChangesOfBothPrograms) {
    // In "removed here, added there", going from saved {a, b} to ours {b} means that a was
    // removed; taking it from theirs {a, b, c} leaves {b, c}. In "both starred the same", a is new
    // on both sides and must appear once, at the place theirs gives it.
    const struct {
        const char* name;
        Paths saved, ours, theirs, merged;
    } cases[] = {
        {"each starred one", {}, {"/v/a.mp4"}, {"/v/b.mp4"}, {"/v/b.mp4", "/v/a.mp4"}},
        {"both starred the same", {"/v/x"}, {"/v/x", "/v/a"}, {"/v/a", "/v/x"}, {"/v/a", "/v/x"}},
        {"removed here, added there", {"/v/a", "/v/b"}, {"/v/b"}, {"/v/a", "/v/b", "/v/c"}, {"/v/b", "/v/c"}},
        {"removed there, added here", {"/v/a", "/v/b"}, {"/v/a", "/v/b", "/v/c"}, {"/v/b"}, {"/v/b", "/v/c"}},
        {"removed by both", {"/v/a", "/v/b"}, {"/v/b"}, {"/v/b"}, {"/v/b"}},
        {"removed here, kept there", {"/v/a"}, {}, {"/v/a"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedFavourites merged = mergeFavourites(c.saved, c.ours, c.theirs, VideoSelect::kCapacity);
        EXPECT_EQ(merged.paths, c.merged);
        // These lists are far below the capacity, so nothing may be turned away.
        EXPECT_TRUE(merged.noRoom.empty());
    }
}

TEST(FavouritesCodec, MergingNeverOverfillsTheListAndNamesWhatDidNotFit) {
    Paths theirs;
    // Stops one short of the capacity and so leaves a single free place.
    for (int i = 0; i + 1 < static_cast<int>(VideoSelect::kCapacity); ++i)
        theirs.push_back("/v/" + std::to_string(i) + ".mp4");
    const MergedFavourites merged =
        mergeFavourites({}, {"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"}, theirs, VideoSelect::kCapacity);
    // The first of this program's adds takes the last place. The other two are handed back in
    // their order instead of being dropped silently, and the other program's entries all stay.
    EXPECT_EQ(merged.paths.size(), VideoSelect::kCapacity);
    EXPECT_EQ(merged.paths.back(), "/v/a.mp4");
    EXPECT_EQ(merged.noRoom, (Paths{"/v/b.mp4", "/v/c.mp4"}));
}

// Covers what could be confused on the way back: commas within a path, paths that are only commas
// or backslashes, a backslash at the very end, and a path that starts with the kEscapedFavourites
// character, which would otherwise put that character first in the stored text although the path
// holds no comma. Empty paths are not among the cases because the codec drops them.
TEST(FavouritesCodec, AnyPathSurvivesTheRoundTrip) {
    const Paths cases[] = {
        {"/v/a,b.mp4"},
        {"/v/a.mp4", "/v/one, two.mp4", "/v/b.mp4"},
        {",", ",,", "/v/x"},
        {"/v/back\\slash,comma.mp4", "/v/trailing\\"},
        {"\\", "\\,"},
        {std::string(1, kEscapedFavourites) + "/v/marked.mp4"},
        {"/v/a.mp4", std::string(1, kEscapedFavourites) + "later"},
    };
    for (const Paths& paths : cases) {
        const std::string stored = encodeFavourites(paths);
        SCOPED_TRACE(stored);
        EXPECT_EQ(decodeFavourites(stored), paths);
    }
}

// Markers made by a scene, one per path; the first marker's button is returned for clicking.
class FavouritesTest : public LibraryTest {
protected:
    static constexpr engine::Colour kFav{1.0f, 0.8f, 0.0f, 1.0f};
    static constexpr engine::Colour kNormal{0.3f, 0.3f, 0.3f, 1.0f};

    // The paths are captured by value, so the scene's builder does not depend on the caller's
    // argument. Each marker gets its path inside the builder because a marker left without one
    // removes its button.
    void enterMarkers(Paths paths) {
        // The old pointers belong to the buttons of the scene being left.
        markers.clear();
        enter("MovieSelection", [this, paths](engine::Engine& e) {
            engine::Object& parent = canvas(e);
            for (std::size_t i = 0; i < paths.size(); ++i) {
                auto& button = engine::ui::makeButton(parent, {.name = "Marker " + std::to_string(i)});
                auto& marker = button.object().addComponent<VideoSelect>();
                marker.filepath = paths[i];
                marker.favColour = kFav;
                marker.normalColour = kNormal;
                markers.push_back(&button);
            }
        });
    }
    // Goes through the button as a viewer's click would; i must be one of the markers made by the
    // last enterMarkers.
    void click(std::size_t i) { markers[i]->click(); }
    engine::Colour tint(std::size_t i) {
        return markers[i]->object().getComponent<engine::ui::Image>()->colour;
    }
    // Reads the disk, not the list in memory, so a change that was never saved shows up as a
    // difference.
    std::string stored() { return disk.getString(VideoSelect::kStoreKey); }

    std::vector<engine::ui::Button*> markers;
};

// With nothing stored the list starts empty, not holding one empty path, so the first click stores
// the path with no comma before it. The store is right before a frame has run; the colour needs
// the step.
TEST_F(FavouritesTest, FirstFavouriteOnAFreshInstallIsStoredWithoutAPhantomEntry) {
    enterMarkers({"/v/a.mp4"});
    EXPECT_TRUE(picks().favourites.empty());
    click(0);
    EXPECT_EQ(stored(), "/v/a.mp4");
    EXPECT_EQ(picks().favourites, Paths{"/v/a.mp4"});
    step();
    EXPECT_EQ(tint(0), kFav);
}

TEST_F(FavouritesTest, AFavouriteClickedAgainIsRemovedAndUntintedByTheNextFrame) {
    // Set before the scene is entered, since the markers take their first colour from what is
    // stored.
    disk.setString(VideoSelect::kStoreKey, "/v/a.mp4,/v/b.mp4");
    enterMarkers({"/v/a.mp4", "/v/b.mp4"});
    EXPECT_EQ(tint(0), kFav);
    click(0);
    EXPECT_EQ(stored(), "/v/b.mp4");
    step();
    EXPECT_EQ(tint(0), kNormal);
    EXPECT_EQ(tint(1), kFav);
}

// Unescaped, the second path would come back as "/v/one" and " two.mp4". The clicks run against
// the order of the markers to show that favourites keep the order in which they were starred.
TEST_F(FavouritesTest, FavouritesWithCommasSurviveARestart) {
    enterMarkers({"/v/a.mp4", "/v/one, two.mp4"});
    click(1);
    click(0);
    restart();
    enterMarkers({"/v/a.mp4", "/v/one, two.mp4", "/v/c.mp4"});
    EXPECT_EQ(picks().favourites, (Paths{"/v/one, two.mp4", "/v/a.mp4"}));
    EXPECT_EQ(tint(1), kFav);
    EXPECT_EQ(tint(2), kNormal);
    click(1);
    // Decoded before comparing, so the test asks for the right list and not for a particular
    // stored form.
    EXPECT_EQ(decodeFavourites(stored()), Paths{"/v/a.mp4"});
}

// One real path is stored behind an empty entry. Clicks on 1 to 11 bring the list to twelve with
// no complaint; had the empty entry counted, the eleventh of them would have found the list full.
TEST_F(FavouritesTest, LegacyValueWithThePhantomEntryLeavesAllTwelvePlacesForPaths) {
    Paths paths;
    for (int i = 0; i < 13; ++i)
        paths.push_back("/v/" + std::to_string(i) + ".mp4");
    disk.setString(VideoSelect::kStoreKey, ",/v/0.mp4");
    enterMarkers(paths);
    EXPECT_EQ(picks().favourites, Paths{"/v/0.mp4"});
    for (std::size_t i = 1; i < 12; ++i)
        click(i);
    EXPECT_EQ(picks().favourites.size(), 12u);
    EXPECT_EQ(logCount("Cannot add to the favourites: the list is full"), 0);

    const std::string full = stored();
    // The thirteenth path is refused: one message, with the list and the stored string as they
    // were.
    click(12);
    EXPECT_EQ(logCount("Cannot add to the favourites: the list is full"), 1);
    EXPECT_EQ(picks().favourites.size(), 12u);
    EXPECT_EQ(stored(), full);

    // Removing one makes room again.
    click(3);
    // The freed place is not refilled in the middle: the new path goes to the end.
    click(12);
    EXPECT_EQ(picks().favourites.back(), "/v/12.mp4");
    EXPECT_EQ(picks().favourites.size(), 12u);
}

TEST_F(FavouritesTest, MarkerWithoutAPathRemovesItselfAndShowsItsTexts) {
    engine::Object* nameLabel = nullptr;
    engine::Object* pathLabel = nullptr;
    // A Ref reads as null once its object is destroyed, where a plain pointer would be left
    // dangling.
    engine::Ref<engine::Object> bare;
    enter("MovieSelection", [&](engine::Engine& e) {
        engine::Object& parent = canvas(e);
        nameLabel = &engine::ui::makeTextLabel(parent, {.name = "Name"}).object();
        pathLabel = &engine::ui::makeTextLabel(parent, {.name = "Path"}).object();
        auto& named = engine::ui::makeButton(parent, {.name = "Named"}).object().addComponent<VideoSelect>();
        named.videoName = nameLabel;
        named.videopath = pathLabel;
        named.filename = "a.mp4";
        named.filepath = "/v/a.mp4";
        auto& button = engine::ui::makeButton(parent, {.name = "Bare"});
        button.object().addComponent<VideoSelect>();
        bare = button.object().ref();
    });
    // The whole button is gone by the time the scene has been entered, not just the marker on it.
    // The named marker lives on and has written its file name and path into the two labels.
    EXPECT_EQ(bare.get(), nullptr);
    EXPECT_EQ(nameLabel->getComponent<engine::ui::TextLabel>()->text, "a.mp4");
    EXPECT_EQ(pathLabel->getComponent<engine::ui::TextLabel>()->text, "/v/a.mp4");
}

// The preview looks at the picks every frame, so it must act only when the path changes. With no
// path it clears the label's placeholder and does not touch the player.
TEST_F(LibraryTest, PreviewStaysIdleWhileNothingIsPreviewedAndStartsOnceForAPath) {
    sim().media.addVideo("/v/a.mp4");
    platform::sim::SimVideoPlayer* player = nullptr;
    engine::ui::TextLabel* label = nullptr;
    enter("MovieSelection", [&](engine::Engine& e) {
        engine::Object& parent = canvas(e);
        label = &engine::ui::makeTextLabel(parent, {.name = "PreviewPath", .text = "placeholder"});
        engine::Object& screen = e.createObject("Preview");
        // The scene gets a simulated player, so the cast holds, and the test can read the log of
        // calls made to it.
        player = &static_cast<platform::sim::SimVideoPlayer&>(sim().videoPlayers.addVideoPlayer(screen));
        screen.addComponent<VideoPreview>().path = label;
    });
    step(3);
    EXPECT_EQ(label->text, "");
    EXPECT_TRUE(player->calls().empty());

    picks().previewVideo = "/v/a.mp4";
    step(3);
    EXPECT_EQ(label->text, "/v/a.mp4");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->looping());
    EXPECT_FALSE(player->playOnceEnabled());
    // Three frames have passed with the same path; a preview that did not remember what it had
    // started would log three plays.
    EXPECT_EQ(std::count(player->calls().begin(), player->calls().end(), "play"), 1)
        << "started once, not every frame";
}

} // namespace
} // namespace app::library_test
