/*
 * Checks when the pro version popup appears and what its buttons do. Loading the "Storage" scene
 * builds the popup behaviour afresh, and stepping the simulated platform moves its two-second wait
 * along. Leaving for "Elsewhere" must end that wait, so each visit counts from its own start.
 */
#include "engagement/pro_version_marketing.hpp"
#include "scenes/engagement_parts.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"
#include "settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// At this step the two-second delay takes 20 frames after the one that loads the scene.
constexpr float kFrame = 0.1f;

class ProMarketing : public ::testing::Test {
protected:
    ProMarketing() {
        settings.proPackageId = "com.example.cinema.pro";
        // Runs at each load of the scene, so the pointer is set again to the behaviour of the
        // current visit.
        engine.registerScene("Storage", [this](engine::Engine& e) {
            engine::ui::Canvas& canvas = engine::ui::makeCanvas(
                e, {.space = engine::ui::CanvasSpace::Screen, .size = {1080.0f, 1920.0f}});
            marketing = &scenes::makeProVersionPopup(canvas.object(), sim.services(), settings);
        });
        engine.registerScene("Elsewhere", [](engine::Engine& e) { e.createObject("Nothing"); });
    }

    bool popupShown() { return engine.find("ProPopup") != nullptr; }
    // The named object must exist at this moment, since the result of the lookup is used
    // unchecked.
    void click(const char* name) { engine.find(name)->getComponent<engine::ui::Button>()->click(); }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    Settings settings;
    ProVersionMarketing* marketing = nullptr;
};

TEST_F(ProMarketing, PopupShowsTwoSecondsAfterEachLoad) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        engine.load("Storage");
        sim.step(kFrame); // a load between frames happens in the next one, which also starts the behaviour
        sim.run(19, kFrame);
        EXPECT_FALSE(popupShown()) << "1.9 s after the start";
        sim.step(kFrame);
        EXPECT_TRUE(popupShown());
        engine.load("Elsewhere");
        sim.step(kFrame);
    }
}

TEST_F(ProMarketing, LeavingWithinTwoSecondsShowsNothingOnThatVisit) {
    engine.load("Storage");
    // One frame for the load and 1.4 s of waiting, so the delay is still running when the scene is
    // left.
    sim.run(15, kFrame);
    ASSERT_FALSE(popupShown());
    engine.load("Elsewhere");
    sim.step(kFrame);
    // The wait itself must be gone, not merely its popup suppressed.
    EXPECT_EQ(engine.runningSequences(), 0u);

    // Back at once: 2 s after the first visit began, the new visit's popup must still wait its own 2 s.
    engine.load("Storage");
    sim.run(20, kFrame); // the load, then 1.9 s
    EXPECT_FALSE(popupShown());
    sim.step(kFrame);
    EXPECT_TRUE(popupShown());
}

TEST_F(ProMarketing, StoreControlOpensTheStorePageAndCloseHidesThePopup) {
    engine.load("Storage");
    sim.run(25, kFrame);
    ASSERT_TRUE(popupShown());
    click("GetPro");
    EXPECT_EQ(sim.links.links(), std::vector<std::string>{"market://details?id=com.example.cinema.pro"});
    click("Close");
    EXPECT_FALSE(popupShown());
    // Three more seconds exceed the two-second delay, so a restarted wait would show here.
    sim.run(30, kFrame);
    EXPECT_FALSE(popupShown()) << "shown once per load";
}

} // namespace
} // namespace app
