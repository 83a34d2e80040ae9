// One frame of a theatre scene on the simulated backend, with every behaviour of the scene running:
// the gaze pointer's interface and physics ray casts, the seat indicators' rays, the seek bar's ray,
// the bar's visibility ray, labels rebuilt, the player advancing. Reported in microseconds per frame;
// the goal is under 200.
//
//   build/bin/app_bench --benchmark_filter=Theatre

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "platform/sim/platform.hpp"
#include "scenes/scenes.hpp"
#include "theatre/select_seat.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace engine;

constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kFilm = "/bench/film.mp4";

struct Theatre {
    platform::sim::SimStore store;
    Engine engine;
    platform::sim::SimPlatform sim{engine, &store};

    explicit Theatre(std::string_view scene) {
        app::evening(engine).videoPath = std::string(kFilm);
        sim.media.addVideo(kFilm, {.frameRate = 24.0, .frameCount = 24 * 3600, .audioTracks = 2});
        app::registerScenes(engine, sim.services(), app::Settings{});
        engine.load(scene);
        sim.run(5, kStep);
    }

    // The head drifts in a slow figure over a field of view that takes in the screen, the bar, the
    // panels' places and empty space, as a viewer's does.
    void frame() {
        const float t = engine.time();
        sim.vr.setHeadRotation(glm::angleAxis(0.5f * std::sin(0.7f * t), kUp) *
                               glm::angleAxis(0.35f * std::sin(1.1f * t) + 0.15f, kRight));
        sim.step(kStep);
    }
};

void report(benchmark::State& state, const Theatre& theatre) {
    state.counters["objects"] = double(theatre.engine.objects().size());
    state.counters["colliders"] = double(theatre.engine.physics().colliders().size());
}

// Choosing a seat: 40 seats, each casting its indicator ray, and the gaze dwelling on seats.
void BM_TheatreFrameChoosingSeat(benchmark::State& state) {
    Theatre theatre(app::scenes::kClassicHall);
    for (auto _ : state)
        theatre.frame();
    report(state, theatre);
}
BENCHMARK(BM_TheatreFrameChoosingSeat)->Unit(benchmark::kMicrosecond);

// Watching from a seat: the film plays, the bar shows and hides with the gaze.
void BM_TheatreFrameWatching(benchmark::State& state) {
    Theatre theatre(app::scenes::kClassicHall);
    theatre.engine.find("Seat C4")->getComponent<app::SelectSeat>()->seat();
    theatre.sim.run(2, kStep);
    for (auto _ : state)
        theatre.frame();
    report(state, theatre);
}
BENCHMARK(BM_TheatreFrameWatching)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
