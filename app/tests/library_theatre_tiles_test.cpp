/*
 * Checks a theatre tile by itself: its scaling under the gaze, the scene load on a click, and its
 * removal when it stands for the theatre already entered. The first two tests build a single tile
 * and set the focus or click the button directly, so no head or dwell is involved. The last one
 * builds the whole theatre panel and opens it.
 */
#include "library_support.hpp"

#include "common/scene_names.hpp"
#include "library/select_screen.hpp"
#include "scenes/library_panels.hpp"

#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>

namespace app::library_test {
namespace {

using engine::Vec3;

class TheatreTilesTest : public LibraryTest {
protected:
    // A theatre tile with the class defaults on a bare screen called `sceneName`.
    void enterWithTile(const std::string& sceneName, const std::string& tileScene) {
        enter(sceneName, [this, tileScene](engine::Engine& e) {
            auto& button = engine::ui::makeButton(canvas(e), {.name = "Tile"});
            // Set while the scene is built, before enter() runs the first frame, so the tile takes
            // 2 as its size at rest.
            button.object().transform().setLocalScale(Vec3(2.0f));
            button.object().addComponent<SelectScreen>().scene = tileScene;
            tile = button.object().ref();
        });
    }
    Vec3 scale() { return tile->transform().localScale(); }

    engine::Ref<engine::Object> tile;
};

TEST_F(TheatreTilesTest, WithTheClassDefaultsShrinksToAHundredthOverHalfASecondAndReturnsInAQuarter) {
    enterWithTile("TheatreSelection", "hall");
    picks().objectInFocus = tile;
    // From 2 to 0.02 in four frames is 1.98 / 4 = 0.495 per frame. The way back takes two frames
    // of 0.99 each, hence 1.01 and then 2.
    const float towards[] = {1.505f, 1.01f, 0.515f, 0.02f};
    for (float expected : towards) {
        step();
        EXPECT_FLOAT_EQ(scale().x, expected);
    }
    picks().objectInFocus.reset();
    step();
    EXPECT_FLOAT_EQ(scale().x, 1.01f);
    step();
    EXPECT_FLOAT_EQ(scale().x, 2.0f);
    EXPECT_EQ(logCount("Scale animation"), 0) << "theatre tiles write no log line";
}

TEST_F(TheatreTilesTest, ChoosingLoadsTheTilesSceneAndKeepsTheChosenVideo) {
    picks().videoPath = "/v/a.mp4";
    engine().registerScene("hall", [](engine::Engine&) {});
    enterWithTile("TheatreSelection", "hall");
    tile->getComponent<engine::ui::Button>()->click();
    // The click only asks for the scene; the change comes with the frame.
    step();
    EXPECT_EQ(engine().activeSceneName(), "hall");
    EXPECT_EQ(picks().videoPath, "/v/a.mp4");
}

TEST_F(TheatreTilesTest, TheTileOfTheCurrentTheatreRemovesItselfFromThePanel) {
    engine::Ref<engine::Object> panel;
    enter(std::string(scenes::kScreeningRoom), [&](engine::Engine& e) {
        engine::Object& canvasObject = canvas(e);
        canvasObject.setActive(false); // theatre panels start closed
        scenes::addTheatrePanel(e, canvasObject, Settings{});
        panel = canvasObject.ref();
    });
    const std::string own = "TheatreTile " + std::string(scenes::kScreeningRoom);
    panel->setActive(true);
    step();
    EXPECT_EQ(engine().find(own), nullptr);
    // The other theatres' tiles must still be there, or an empty panel would pass the check above
    // too.
    for (std::string_view other : {scenes::kClassicHall, scenes::kVoid})
        EXPECT_NE(engine().find("TheatreTile " + std::string(other)), nullptr) << other;
}

} // namespace
} // namespace app::library_test
