#pragma once

// A theatre scene on the simulated backend with every behaviour running, driven by a head that
// drifts as a viewer's does: what the frame benchmarks measure.

#include "common/evening.hpp"
#include "engine/engine.hpp"
#include "platform/sim/platform.hpp"
#include "scenes/scenes.hpp"
#include "theatre/select_seat.hpp"

#include <cmath>
#include <string>
#include <string_view>

namespace bench {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr const char* kFilm = "/bench/film.mp4";

struct TheatreRun {
    platform::sim::SimStore store;
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine, &store};

    explicit TheatreRun(std::string_view scene) {
        app::evening(engine).videoPath = std::string(kFilm);
        sim.media.addVideo(kFilm, {.frameRate = 24.0, .frameCount = 24 * 3600, .audioTracks = 2});
        app::registerScenes(engine, sim.services(), app::Settings{});
        engine.load(scene);
        sim.run(5, kStep);
    }

    /// Sits in `seat` and lets the film start.
    void sit(std::string_view seat) {
        engine.find(seat)->getComponent<app::SelectSeat>()->seat();
        sim.run(2, kStep);
    }

    // The head drifts in a slow figure over a field of view that takes in the screen, the bar, the
    // panels' places and empty space.
    void frame() {
        const float t = engine.time();
        sim.vr.setHeadRotation(glm::angleAxis(0.5f * std::sin(0.7f * t), engine::kUp) *
                               glm::angleAxis(0.35f * std::sin(1.1f * t) + 0.15f, engine::kRight));
        sim.step(kStep);
    }
};

} // namespace bench
