/*
 * Checks the video tiles, first on a selection screen of their own and then in the gallery panel
 * of a theatre. A tile finds its video by its index in the evening's picks, so pick() has to come
 * before the scene is entered, and a tile without a pick removes itself in the first frame. On the
 * selection screen a choice stores the video and loads the next scene; in a theatre it switches
 * the running player and closes the panels. The growth tests set the focus by hand and follow the
 * scale frame by frame.
 */
#include "library_support.hpp"

#include "controls/toggle_switch.hpp"
#include "library/video_tile.hpp"
#include "scenes/library_panels.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/environment_control.hpp"

#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::library_test {
namespace {

using engine::Vec3;

class TilesTest : public LibraryTest {
protected:
    // The selection screen's tiles 0 to `count` - 1, made by the scene helper.
    void enterTiles(int count) {
        // A test may enter twice, and the references from the earlier scene must not be mixed with
        // the new ones, since tile(i) goes by position.
        tiles.clear();
        enter("MovieSelection", [this, count](engine::Engine& e) {
            engine::Object& parent = canvas(e);
            for (int i = 0; i < count; ++i)
                tiles.push_back(
                    scenes::makeVideoTile(parent, sim().services(), settings, {.index = i}).ref());
        });
        // Choosing a tile loads this scene, so it has to exist; its content does not matter here.
        engine().registerScene("TheatreSelection", [](engine::Engine&) {});
    }
    int present() const {
        int n = 0;
        // A reference gives null once its object is gone, so this counts the tiles that did not
        // remove themselves.
        for (const auto& t : tiles)
            n += t.get() != nullptr;
        return n;
    }
    // Only for a tile that is still present: the reference is followed without a check, as it is
    // in scale().
    VideoTile& tile(int i) { return *tiles[static_cast<std::size_t>(i)]->getComponent<VideoTile>(); }
    Vec3 scale(int i) { return tiles[static_cast<std::size_t>(i)]->transform().localScale(); }

    Settings settings;
    std::vector<engine::Ref<engine::Object>> tiles;
};

TEST_F(TilesTest, OnlyTilesWithAPickedVideoStay) {
    enterTiles(4);
    EXPECT_EQ(present(), 0) << "before any pick";

    pick({"/v/first.mp4", "/storage/Movies/second film.mkv"});
    enterTiles(4);
    // An assertion, because the lines after it follow the references of both tiles.
    ASSERT_EQ(present(), 2);
    EXPECT_NE(tiles[0].get(), nullptr);
    EXPECT_NE(tiles[1].get(), nullptr);
    // The title is the part of the path after the last slash, with spaces and extension kept.
    EXPECT_EQ(tile(0).movieTitle->text, "first.mp4");
    EXPECT_EQ(tile(1).movieTitle->text, "second film.mkv");

    const auto& requests = sim().gallery.thumbnailRequests();
    // Eight tiles were made in the two rounds, but only the two with a pick asked for a thumbnail.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/storage/Movies/second film.mkv");
    EXPECT_EQ(requests[1].maxSize, -1);
    EXPECT_EQ(requests[1].captureTimeSeconds, -1.0);
    EXPECT_TRUE(requests[1].markNonReadable);
    const auto* picture = tiles[1]->getComponent<engine::ui::RawImage>();
    ASSERT_NE(picture->texture, nullptr);
    EXPECT_EQ(picture->texture->name, "thumbnail:/storage/Movies/second film.mkv@0");
}

TEST_F(TilesTest, ChoosingATileSetsTheVideoAndLoadsTheatreSelection) {
    pick({"/v/a.mp4", "/v/b.mp4"});
    enterTiles(2);
    tiles[1]->getComponent<engine::ui::Button>()->click();
    // The path is stored during the click itself, before any frame runs, so the next scene finds
    // it when it is built.
    EXPECT_EQ(picks().videoPath, "/v/b.mp4");
    EXPECT_EQ(engine().activeSceneName(), "MovieSelection") << "the load waits for the end of the frame";
    step();
    EXPECT_EQ(engine().activeSceneName(), "TheatreSelection");
    EXPECT_EQ(picks().videoPath, "/v/b.mp4");
}

TEST_F(TilesTest, AnotherEngineInTheSameProcessKeepsAnEveningOfItsOwn) {
    pick({"/v/a.mp4", "/v/b.mp4"});
    enterTiles(2);
    tiles[1]->getComponent<engine::ui::Button>()->click();
    ASSERT_EQ(picks().videoPath, "/v/b.mp4");

    platform::sim::SimStore otherDisk;
    AppRun other(otherDisk);
    EXPECT_FALSE(evening(other.engine).videoPaths.has_value());
    EXPECT_FALSE(evening(other.engine).videoPath.has_value());
    engine::Ref<engine::Object> otherTile;
    other.engine.registerScene("MovieSelection", [&](engine::Engine& e) {
        // Index 0 has a pick in the first run, so this tile can only disappear if it looks in the
        // evening of its own engine.
        otherTile = scenes::makeVideoTile(canvas(e), other.sim.services(), settings, {.index = 0}).ref();
    });
    other.engine.load("MovieSelection");
    // The fixture's step() drives the first run only, so the second one is stepped through its own
    // sim.
    other.sim.step(kFrame);
    EXPECT_EQ(otherTile.get(), nullptr) << "no pick in the other run: its tile removes itself";
    EXPECT_EQ(present(), 2) << "and this run's tiles stay";
    EXPECT_EQ(picks().videoPath, "/v/b.mp4");
}

// Growth 2 over 0.5 s in steps of 0.125 s: a quarter of the way per frame, the return half per frame.
TEST_F(TilesTest, GrowsOverItsAnimationTimeUnderTheGazeAndShrinksOverHalfOnceFullyGrown) {
    pick({"/v/a.mp4"});
    tiles.clear();
    enter("MovieSelection", [this](engine::Engine& e) {
        engine::Object& tileObject =
            scenes::makeVideoTile(canvas(e), sim().services(), settings, {.index = 0});
        // Scale and growth are set before the first frame, in which the tile works out its sizes:
        // at rest 2, fully grown 2 * 2 = 4.
        tileObject.transform().setLocalScale(Vec3(2.0f));
        tileObject.getComponent<VideoTile>()->animScale = 2.0f;
        tiles.push_back(tileObject.ref());
    });
    EXPECT_EQ(tile(0).originalSize, Vec3(2.0f));
    EXPECT_EQ(tile(0).animSize, Vec3(4.0f));
    EXPECT_EQ(scale(0), Vec3(2.0f));

    picks().objectInFocus = tiles[0];
    // The way from 2 to 4 takes four frames, so each adds 0.5.
    const float growing[] = {2.5f, 3.0f, 3.5f, 4.0f};
    for (float expected : growing) {
        step();
        EXPECT_FLOAT_EQ(scale(0).x, expected);
    }
    // One line is written per animation started, not per frame, so the count tells how many began.
    EXPECT_EQ(logCount("Scale animation"), 1);

    // Held at full size while looked at: nothing new starts.
    step(3);
    EXPECT_EQ(scale(0), Vec3(4.0f));
    EXPECT_EQ(logCount("Scale animation"), 1);

    picks().objectInFocus.reset();
    step();
    // The way back takes 0.25 s, two frames of 1 each: 4, 3, 2.
    EXPECT_FLOAT_EQ(scale(0).x, 3.0f);
    step();
    EXPECT_FLOAT_EQ(scale(0).x, 2.0f);
    EXPECT_EQ(logCount("Scale animation"), 2);
    step(3);
    EXPECT_EQ(scale(0), Vec3(2.0f));
    EXPECT_EQ(logCount("Scale animation"), 2);
}

TEST_F(TilesTest, AGazeThatLeavesMidGrowthShrinksOnlyAfterTheTileHasFullyGrown) {
    pick({"/v/a.mp4"});
    tiles.clear();
    enter("MovieSelection", [this](engine::Engine& e) {
        engine::Object& tileObject =
            scenes::makeVideoTile(canvas(e), sim().services(), settings, {.index = 0});
        tileObject.getComponent<VideoTile>()->animScale = 2.0f;
        tiles.push_back(tileObject.ref());
    });
    picks().objectInFocus = tiles[0];
    step();
    // This tile rests at scale 1 and grows to 2, a quarter of the way per frame.
    EXPECT_FLOAT_EQ(scale(0).x, 1.25f);
    picks().objectInFocus.reset();
    // The focus is already gone, yet the three remaining frames finish the growth. Only then does
    // the tile shrink, by 0.5 per frame.
    step(3);
    EXPECT_FLOAT_EQ(scale(0).x, 2.0f);
    step();
    EXPECT_FLOAT_EQ(scale(0).x, 1.5f);
    step();
    EXPECT_FLOAT_EQ(scale(0).x, 1.0f);
}

// A theatre from the shared parts with the library's panels; no seat choice, so the video plays.
class GalleryTest : public LibraryTest {
protected:
    void enterTheatre() {
        enter("ScreeningRoom", [this](engine::Engine& e) {
            // The parts come first, because the panels are attached to the control that is made
            // with them.
            parts = scenes::makeTheatreParts(e, sim().services(), settings, {.hasSeatSelection = false});
            scenes::addLibraryPanels(e, *parts.control, sim().services(), settings);
        });
        // These exist so that a choice which wrongly loaded a scene would show up as a different
        // active scene name at the end of the test.
        for (const char* name : {"MovieSelection", "TheatreSelection"})
            engine().registerScene(name, [](engine::Engine&) {});
    }
    // Usable only after enterTheatre(), which fills in the parts.
    platform::sim::SimVideoPlayer& player() {
        return *parts.player->getComponent<platform::sim::SimVideoPlayer>();
    }

    Settings settings;
    scenes::TheatreParts parts;
};

TEST_F(GalleryTest, ChoosingAGalleryTileSwitchesThePlayerAndClosesBothPanelsWithoutASceneChange) {
    pick({"/v/a.mp4", "/v/b.mp4"});
    // Chosen before the theatre is entered, so the player starts on it without any click.
    picks().videoPath = "/v/a.mp4";
    enterTheatre();
    step();
    ASSERT_TRUE(player().isPlaying());
    EXPECT_EQ(player().source(), "/v/a.mp4");

    EnvironmentControl& control = *parts.control;
    control.videoGalleryToggle->toggled = true;
    // The switch was set directly, so frames must run before the control opens the gallery and
    // puts the player away.
    step(2);
    engine::Object* gallery = control.videoGallery.get();
    ASSERT_TRUE(gallery->isActiveInTree());
    EXPECT_FALSE(parts.player->isActive());

    engine::Object* second = engine().find("VideoTile 1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine().find("VideoTile 2"), nullptr) << "tiles past the picks remove themselves";
    control.theatreGalleryToggle->toggled = true; // both switches on: a choice clears both
    second->getComponent<engine::ui::Button>()->click();
    // No frame has run since the click: the path, the player's source and both switches change
    // within it.
    EXPECT_EQ(picks().videoPath, "/v/b.mp4");
    EXPECT_TRUE(engine().log().contains("Chosen video: /v/b.mp4"));
    EXPECT_EQ(player().source(), "/v/b.mp4");
    EXPECT_FALSE(control.videoGalleryToggle->toggled);
    EXPECT_FALSE(control.theatreGalleryToggle->toggled);

    // The panels follow their switches only when frames run, and the player then comes back with
    // the new video.
    step(2);
    EXPECT_FALSE(gallery->isActiveInTree());
    EXPECT_TRUE(player().isPlaying());
    EXPECT_EQ(player().source(), "/v/b.mp4");
    EXPECT_EQ(engine().activeSceneName(), "ScreeningRoom");
}

} // namespace
} // namespace app::library_test
