// The theatre's panels and the way out: the video gallery and the theatre panel take the screen's
// place, except in "void"; Home counts down and leaves VR for the storage screen.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/animator.hpp"
#include "engine/collider.hpp"
#include "engine/ui/ui.hpp"
#include "flow/storage_scene_manager.hpp"
#include "gaze/gaze_pointer.hpp"
#include "theatre/environment_control.hpp"
#include "platform/sim/video.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace scenario {
namespace {

using namespace engine;

bool shown(const Scenario& s, std::string_view name) {
    return s.engine.find(name) != nullptr;
}

void lookAway(Scenario& s) {
    s.lookIntoSpace();
    s.frames(1);
}

// Objects by name whether shown or not; the panels' tiles stay inactive until a panel opens.
int countNamed(const Scenario& s, std::string_view prefix) {
    return int(std::count_if(s.engine.objects().begin(), s.engine.objects().end(), [&](const Object* o) {
        return !o->destroyed() && o->name().starts_with(prefix);
    }));
}

TEST(Panels, EveryTheatreCarriesTheLibraryPanelsTheLockTheClockAndTheDwellAnimator) {
    struct Case {
        std::string_view theatre;
        std::string_view seat; // empty without seat choice
        bool curved;
    };
    for (const Case& c :
         {Case{app::scenes::kClassicHall, "Seat A4", false}, Case{app::scenes::kScreeningRoom, "", false},
          Case{app::scenes::kVoid, "Seat A3", true}}) {
        SCOPED_TRACE(c.theatre);
        Scenario s;
        s.enter(c.theatre);
        // One video tile per pick; every theatre's tile but its own.
        EXPECT_EQ(countNamed(s, "VideoTile "), 1);
        EXPECT_EQ(countNamed(s, "TheatreTile "), int(app::scenes::kTheatres.size()) - 1);
        for (std::string_view name : {"HeadLock", "AccelerationControl", "Time", "Battery status"})
            EXPECT_EQ(countNamed(s, name), 1) << name;
        EXPECT_EQ(s.object("Screen").getComponent<MeshCollider>() != nullptr, c.curved);

        if (!c.seat.empty())
            s.chooseSeat(c.seat);
        lookAway(s);
        s.lookAt("PlayPause");
        s.step(s.settings.dwellTime * 0.5f);
        const float progress = s.component<Animator>("DwellProgress").getFloat("Progress");
        EXPECT_GT(progress, 0.3f);
        EXPECT_LT(progress, 0.7f);
        EXPECT_NEAR(s.object("DwellProgress").getComponent<ui::UiRect>()->extraSize().x, 40.0f * progress,
                    1e-3f);
    }
}

// The positions of a panel's active tiles in its own units, by row (top first), each row left to right.
std::vector<std::vector<Vec2>> tileRows(const Object& panel, std::string_view prefix) {
    std::map<float, std::vector<Vec2>, std::greater<>> rows;
    for (const Transform* child : panel.transform().children()) {
        const Object& tile = child->object();
        if (tile.destroyed() || !tile.isActive() || !tile.name().starts_with(prefix))
            continue;
        const Vec3 local = panel.transform().inverseTransformPoint(tile.transform().position());
        rows[std::round(local.y)].push_back({local.x, local.y});
    }
    std::vector<std::vector<Vec2>> out;
    for (auto& [y, row] : rows) {
        std::sort(row.begin(), row.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
        out.push_back(row);
    }
    return out;
}

TEST(Panels, TheGalleryAndTheTheatrePanelAreWithinThirtyDegreesOfTheSeatAndTheirTilesEvenlySpaced) {
    for (std::string_view theatre : app::scenes::kTheatres) {
        SCOPED_TRACE(theatre);
        Scenario s;
        std::vector<std::string> films;
        for (int i = 0; i < 10; ++i) {
            films.push_back(fmt::format("/v/{}.mp4", i));
            s.sim.media.addVideo(films.back());
        }
        s.evening().videoPaths = films;
        s.enter(theatre);
        auto& control = s.component<app::EnvironmentControl>("VrPlayer");
        if (control.hasSeatSelection)
            s.chooseSeat("Seat A3");
        s.frames(2);
        const Transform& rig = s.object("VrPlayer").transform();
        const Vec3 eye = s.object("View Camera").transform().position();
        const Vec3 ahead = glm::normalize(rig.forward());

        for (Object* panel : {control.videoGallery.get(), control.theatreObj.get()}) {
            ASSERT_NE(panel, nullptr);
            SCOPED_TRACE(panel->name());
            const Vec3 toPanel = glm::normalize(panel->transform().position() - eye);
            const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(toPanel, ahead), -1.0f, 1.0f)));
            EXPECT_LT(degrees, 30.0f);
            EXPECT_GT(degrees, 15.0f) << "to the side, clear of the screen";
            EXPECT_NEAR(glm::dot(glm::normalize(panel->transform().forward()), toPanel), 1.0f, 1e-3f)
                << "it faces the eye";
        }

        // The gallery's first page: two full rows of three, one step apart both ways, centred.
        control.videoGallery->setActive(true);
        const auto gallery = tileRows(*control.videoGallery, "VideoTile ");
        ASSERT_EQ(gallery.size(), 2u);
        for (const auto& row : gallery) {
            ASSERT_EQ(row.size(), 3u);
            EXPECT_NEAR(row[1].x - row[0].x, row[2].x - row[1].x, 1e-3f);
            EXPECT_NEAR(row[1].x, 0.0f, 1e-3f);
            EXPECT_NEAR(row[0].x, gallery[0][0].x, 1e-3f) << "columns line up";
        }
        control.videoGallery->setActive(false);

        // The theatre panel without the tile of the theatre it is in: one row, centred, with no gap.
        control.theatreObj->setActive(true);
        s.frames(1);
        const auto theatres = tileRows(*control.theatreObj, "TheatreTile ");
        ASSERT_EQ(theatres.size(), 1u);
        ASSERT_EQ(theatres[0].size(), app::scenes::kTheatres.size() - 1);
        EXPECT_NEAR(theatres[0].front().x, -theatres[0].back().x, 1e-3f);
        EXPECT_NEAR(theatres[0][1].x - theatres[0][0].x, 460.0f, 1e-3f);
    }
}

TEST(Panels, AGalleryTakesTheScreensPlaceAndGivesItBackAFrameAfterClosing) {
    Scenario s;
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat B5");
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    lookAway(s);

    // The click flips the switch; the controller shows the panel on its next frame and, reading the
    // panel as that frame left it, stops the player one frame later.
    ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
    s.frames(1);
    EXPECT_TRUE(shown(s, "VideoGallery"));
    EXPECT_FALSE(shown(s, "TheatrePanel"));
    s.frames(1);
    EXPECT_FALSE(shown(s, "VideoPlayer"));
    EXPECT_FALSE(player.isPlaying());

    // Opening the theatre panel closes the gallery: its switch is cleared by the same click.
    lookAway(s);
    ASSERT_GT(s.dwellClick("TheatrePanelToggle"), 0);
    s.frames(1);
    EXPECT_FALSE(s.component<app::ToggleSwitch>("VideoGalleryToggle").toggled);
    EXPECT_TRUE(shown(s, "TheatrePanel"));
    EXPECT_FALSE(shown(s, "VideoGallery"));

    // Closing it: the panel goes at once, the player comes back the frame after.
    lookAway(s);
    ASSERT_GT(s.dwellClick("TheatrePanelToggle"), 0);
    s.frames(1);
    EXPECT_FALSE(shown(s, "TheatrePanel"));
    EXPECT_FALSE(shown(s, "VideoPlayer"));
    s.frames(1);
    EXPECT_TRUE(shown(s, "VideoPlayer"));
    EXPECT_TRUE(player.isPlaying());
}

TEST(Panels, VoidIgnoresThePanelSwitches) {
    Scenario s;
    s.enter(app::scenes::kVoid);
    s.chooseSeat("Seat A3");
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    lookAway(s);
    for (const char* toggle : {"VideoGalleryToggle", "TheatrePanelToggle"}) {
        SCOPED_TRACE(toggle);
        lookAway(s);
        ASSERT_GT(s.dwellClick(toggle), 0);
        s.frames(2);
        EXPECT_TRUE(s.component<app::ToggleSwitch>(toggle).toggled);
        EXPECT_FALSE(shown(s, "VideoGallery"));
        EXPECT_FALSE(shown(s, "TheatrePanel"));
        EXPECT_TRUE(player.isPlaying());
    }
}

TEST(Panels, HomeCountsDownAndLeavesVrForTheStorageScreen) {
    Scenario s;
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C2");
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    ASSERT_TRUE(s.sim.vr.isRunning());
    lookAway(s);
    ASSERT_TRUE(shown(s, "Subtitles"));
    ASSERT_GT(s.dwellClick("Home"), 0);
    const float home = s.engine.time();

    // The gaze is off, the message shows, the film stops.
    EXPECT_FALSE(s.component<app::GazePointer>("GazePointer").enabled());
    EXPECT_TRUE(shown(s, "MessagePanel"));
    EXPECT_FALSE(shown(s, "VideoPlayer"));

    struct Shown {
        std::string text;
        float at;
    };
    std::vector<Shown> texts;
    while (s.engine.activeSceneName() != app::scenes::kStorageAccess && s.engine.time() - home < 12.0f) {
        s.frames(1);
        if (s.engine.activeSceneName() == app::scenes::kClassicHall) {
            EXPECT_FALSE(player.isPlaying()) << "the film came back during the countdown";
            EXPECT_FALSE(shown(s, "Subtitles")) << "a cue would run under the message panel";
        }
        if (Object* label = s.engine.find("ExitMessage")) {
            const std::string& text = label->getComponent<ui::TextLabel>()->text;
            if (texts.empty() || texts.back().text != text)
                texts.push_back({text, s.engine.time() - home});
        }
    }
    ASSERT_EQ(s.engine.activeSceneName(), app::scenes::kStorageAccess);
    EXPECT_NEAR(s.engine.time() - home, 10.0f, 2.0f * Scenario::kStep);

    // 10 one second after Home, then 9 ... 2 a second apart; the 1 comes with the scene change.
    std::vector<std::string> expected;
    for (int n = 10; n >= 2; --n)
        expected.push_back(
            fmt::format("Leaving the theatre in {} seconds. You can take off the headset.", n));
    std::vector<std::string> seen;
    for (const Shown& t : texts)
        if (!t.text.empty())
            seen.push_back(t.text);
    EXPECT_EQ(seen, expected);
    for (const Shown& t : texts) {
        if (!t.text.empty()) {
            EXPECT_NEAR(t.at, float(11 - std::stoi(t.text.substr(t.text.find(" in ") + 4))),
                        2.0f * Scenario::kStep)
                << t.text;
        }
    }

    const std::vector<std::string> lines = s.logLines();
    const std::vector<std::string> vr{"Stopping XR...", "XR stopped.", "Deinitializing XR...",
                                      "XR deinitialized."};
    const auto first = std::search(lines.begin(), lines.end(), vr.begin(), vr.end());
    EXPECT_NE(first, lines.end()) << "the four lines in order";
    EXPECT_FALSE(s.sim.vr.isRunning());
    EXPECT_FALSE(s.sim.vr.isInitialized());
    EXPECT_NE(s.object("StorageManager").getComponent<app::StorageSceneManager>(), nullptr);
}

} // namespace
} // namespace scenario
