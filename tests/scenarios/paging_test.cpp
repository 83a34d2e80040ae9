// Ten picked films on screens that show eight (the selection screen) or six (a theatre's gallery) at a
// time: the previous and next tiles page through them by gaze, every film can be chosen by a dwell,
// and the pages stop at both ends.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "library/tile_pager.hpp"
#include "platform/sim/video.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace scenario {
namespace {

using namespace engine;

constexpr int kFilms = 10;

std::string film(int i) {
    return fmt::format("/storage/emulated/0/Movies/film {:02}.mp4", i);
}

// A scenario whose evening has ten picked films, the first of them chosen.
void pickTen(Scenario& s) {
    std::vector<std::string> paths;
    for (int i = 0; i < kFilms; ++i) {
        paths.push_back(film(i));
        s.sim.media.addVideo(film(i), {.frameRate = 24.0, .frameCount = 24 * 60});
    }
    s.evening().videoPaths = paths;
    s.evening().videoPath = paths.front();
}

bool shown(const Scenario& s, std::string_view name) {
    return s.engine.find(name) != nullptr;
}

// The pager of the tiles that are up (the gallery's, in a theatre).
app::TilePager& pagerOf(Scenario& s, std::string_view tileParent) {
    return s.component<app::TilePager>(tileParent);
}

// Turns pages by dwelling on the previous or next tile until `page` shows.
void goToPage(Scenario& s, app::TilePager& pager, int page) {
    for (int guard = 0; pager.page() != page && guard < 10; ++guard) {
        s.lookIntoSpace();
        s.frames(1);
        ASSERT_GT(s.dwellClick(pager.page() < page ? "NextPage" : "PreviousPage"), 0);
    }
    ASSERT_EQ(pager.page(), page);
}

std::string pageLabel(Scenario& s) {
    return s.component<ui::TextLabel>("PageNumber").text;
}

TEST(Paging, EveryOneOfTenFilmsIsChosenOnTheSelectionScreenAfterPaging) {
    for (int chosen = 0; chosen < kFilms; ++chosen) {
        SCOPED_TRACE(chosen);
        Scenario s;
        pickTen(s);
        s.enter(app::scenes::kMovieSelection);
        app::TilePager& pager = pagerOf(s, "MovieSelectionCanvas");
        goToPage(s, pager, chosen / 8);
        ASSERT_TRUE(shown(s, fmt::format("VideoTile {}", chosen)));
        ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", chosen)), 0);
        s.frames(2);
        ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kTheatreSelection);
        EXPECT_EQ(s.evening().videoPath, film(chosen));
    }
}

TEST(Paging, TheSelectionScreenShowsOnePageAtATimeAndStopsAtBothEnds) {
    Scenario s;
    pickTen(s);
    s.enter(app::scenes::kMovieSelection);
    app::TilePager& pager = pagerOf(s, "MovieSelectionCanvas");
    const auto tilesShown = [&] {
        std::vector<int> shownTiles;
        for (int i = 0; i < kFilms; ++i)
            if (shown(s, fmt::format("VideoTile {}", i)))
                shownTiles.push_back(i);
        return shownTiles;
    };

    // The first page: nothing before it.
    EXPECT_THAT(tilesShown(), testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    EXPECT_FALSE(shown(s, "PreviousPage"));
    EXPECT_TRUE(shown(s, "NextPage"));
    EXPECT_EQ(pageLabel(s), "Page 1 of 2");

    // The last page: its two tiles in the first two places, and no next tile; a gaze that stays where
    // the next tile was turns nothing more.
    const Vec3 firstPlace = s.object("VideoTile 0").transform().position();
    ASSERT_GT(s.dwellClick("NextPage"), 0);
    EXPECT_THAT(tilesShown(), testing::ElementsAre(8, 9));
    EXPECT_LT(glm::length(s.object("VideoTile 8").transform().position() - firstPlace), 1e-4f);
    EXPECT_FALSE(shown(s, "NextPage"));
    EXPECT_TRUE(shown(s, "PreviousPage"));
    EXPECT_EQ(pageLabel(s), "Page 2 of 2");
    s.step(s.settings.dwellTime * 3.0f);
    EXPECT_EQ(pager.page(), 1);
    pager.nextPage();
    EXPECT_EQ(pager.page(), 1) << "the pages stop rather than wrap";

    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("PreviousPage"), 0);
    EXPECT_EQ(pager.page(), 0);
    EXPECT_THAT(tilesShown(), testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    EXPECT_FALSE(shown(s, "PreviousPage"));
    pager.previousPage();
    EXPECT_EQ(pager.page(), 0);
}

TEST(Paging, WithNoMoreFilmsThanAPageHoldsThereIsNothingToPage) {
    for (std::string_view scene : {app::scenes::kMovieSelection, app::scenes::kClassicHall}) {
        SCOPED_TRACE(scene);
        Scenario s; // one film
        s.enter(scene);
        if (scene == app::scenes::kClassicHall) {
            s.chooseSeat("Seat B4");
            s.lookIntoSpace();
            s.frames(1);
            ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
            s.frames(1);
        }
        EXPECT_TRUE(shown(s, "VideoTile 0"));
        for (std::string_view control : {"PreviousPage", "NextPage", "PageNumber"})
            EXPECT_FALSE(shown(s, control)) << control;
    }
}

TEST(Paging, EveryOneOfTenFilmsIsChosenFromTheGalleryOfATheatre) {
    Scenario s;
    pickTen(s);
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat B4");
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    for (int chosen : {9, 0, 5, 6, 8, 1, 7, 2, 4, 3}) {
        SCOPED_TRACE(chosen);
        s.lookIntoSpace();
        s.frames(1);
        ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
        s.frames(1);
        ASSERT_TRUE(shown(s, "VideoGallery"));
        app::TilePager& pager = pagerOf(s, "VideoGallery");
        EXPECT_EQ(pager.pageCount(), 2);
        goToPage(s, pager, chosen / 6);
        EXPECT_EQ(shown(s, "PreviousPage"), chosen >= 6);
        EXPECT_EQ(shown(s, "NextPage"), chosen < 6);
        EXPECT_EQ(pageLabel(s), fmt::format("Page {} of 2", chosen / 6 + 1));
        ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", chosen)), 0);
        s.frames(2);
        EXPECT_FALSE(shown(s, "VideoGallery")) << "a choice closes the gallery";
        EXPECT_EQ(player.source(), film(chosen));
        EXPECT_TRUE(player.isPlaying());
    }
}

} // namespace
} // namespace scenario
