// The chain of scenes around the theatres: the splash, the selection screens, and what survives the
// changes between them.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "controls/click_sound.hpp"
#include "engine/audio.hpp"
#include "engine/ui/ui.hpp"
#include "flow/storage_scene_manager.hpp"

namespace scenario {
namespace {

using namespace engine;

TEST(Flow, TheSplashWaitsThenLoadsTheStorageScreen) {
    Scenario s;
    s.engine.load(app::scenes::kSplash);
    s.step(s.settings.splashWait - 0.1f);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kSplash);
    s.step(0.2f);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    EXPECT_NE(s.object("StorageManager").getComponent<app::StorageSceneManager>(), nullptr);
}

TEST(Flow, TheatreButtonsLeadToTheSelectionScreensAndTheClickSoundStaysOnePerButton) {
    Scenario s;
    // Through every theatre and back, so that the kept click sound sees several scene changes.
    for (std::string_view theatre : app::scenes::kTheatres)
        s.enter(theatre);
    s.enter(app::scenes::kClassicHall);
    EXPECT_EQ(s.engine.findAll<app::ClickSound>().size(), 1u);
    s.chooseSeat("Seat A4");
    s.lookIntoSpace();
    s.frames(1);

    // One dwell, one click sound, however many scenes the sound has lived through.
    auto& sound = s.component<AudioSource>("ClickSound");
    const auto before = sound.playCount();
    ASSERT_GT(s.dwellClick("PlayPause"), 0);
    EXPECT_EQ(sound.playCount(), before + 1);

    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("ToTheatreSelection"), 0);
    s.frames(1);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kTheatreSelection);
    s.object("TheatreTile " + std::string(app::scenes::kClassicHall));
    EXPECT_TRUE(s.sim.vr.isRunning()) << "the selection screens stay in VR";

    s.enter(app::scenes::kScreeningRoom);
    s.lookIntoSpace();
    s.frames(1);
    ASSERT_GT(s.dwellClick("ToMovieSelection"), 0);
    s.frames(1);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
    // The cross-scene picks are untouched by all of it.
    EXPECT_EQ(s.evening().videoPath, std::string(Scenario::kFilm));
}

} // namespace
} // namespace scenario
