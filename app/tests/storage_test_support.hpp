#pragma once

// The storage screen as the app builds it, on the simulated platform, with a bare "MovieSelection" to
// land on; for the storage screen's and the interstitials' tests.

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "engagement/ad_manager.hpp"
#include "scenes/storage_access_scene.hpp"
#include "settings.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace app::test {

class StorageScreenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    StorageScreenTest() {
        settings.adUnitId = "test-interstitial-unit";
        engine.registerScene(std::string(scenes::kStorageAccess), [this](engine::Engine& e) {
            scenes::buildStorageAccess(e, sim.services(), settings);
        });
        engine.registerScene(std::string(scenes::kMovieSelection),
                             [](engine::Engine& e) { e.createObject("MovieSelectionRoot"); });
    }
    /// Loads the storage screen and runs its first frames: on every opening after the first the review
    /// prompt's request and launch answer a frame each, and their lines belong to the review's tests.
    void openScreen() {
        engine.load(scenes::kStorageAccess);
        for (int i = 0; i < 3; ++i)
            sim.step(kFrame);
        ASSERT_EQ(engine.activeSceneName(), scenes::kStorageAccess);
    }

    void run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            sim.step(kFrame);
    }

    void press(std::string_view button) {
        engine::Object* object = engine.find(button);
        ASSERT_NE(object, nullptr) << button;
        object->getComponent<engine::ui::Button>()->click();
    }

    /// The layout's offset: 0 on the video step, -1080 (one screen to the left) on the subtitle step.
    float layoutOffset() const {
        return engine.find("Layout")->getComponent<engine::ui::UiRect>()->offset().x;
    }

    /// The control that a touch at this screen pixel reaches, or "".
    std::string controlAt(engine::Vec2 pixel) {
        const auto hits = engine::ui::EventSystem::current(engine)->raycastAll(pixel);
        const auto hit = engine::ui::EventSystem::firstSelectable(hits);
        return hit ? hit->selectable->object().name() : std::string();
    }

    /// Log lines written since the last call.
    std::vector<std::string> newLogLines() {
        std::vector<std::string> lines;
        for (const auto& line : engine.log().lines())
            lines.push_back(line.text);
        std::vector<std::string> fresh(
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_seen, lines.size())), lines.end());
        m_seen = lines.size();
        return fresh;
    }

    long logCount(std::string_view text) {
        const auto& lines = engine.log().lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const engine::LogLine& line) { return line.text == text; });
    }

    Settings settings;
    platform::sim::SimStore store;
    engine::Engine engine;
    // Declared last: the platform goes before the engine.
    platform::sim::SimPlatform sim{engine, &store};

private:
    std::size_t m_seen = 0;
};

} // namespace app::test
