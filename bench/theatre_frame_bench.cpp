// One frame of a theatre scene on the simulated backend, with every behaviour of the scene running:
// the gaze pointer's interface and physics ray casts, the seat indicators' rays, the seek bar's ray,
// the bar's visibility ray, labels rebuilt, the player advancing. Reported in microseconds per frame;
// the goal is under 200.
//
//   build/bin/app_bench --benchmark_filter=Theatre

#include "engine/engine.hpp"
#include "common/scene_names.hpp"
#include "theatre_run.hpp"

#include <benchmark/benchmark.h>

namespace {

using bench::TheatreRun;

void report(benchmark::State& state, const TheatreRun& theatre) {
    state.counters["objects"] = double(theatre.engine.objects().size());
    state.counters["colliders"] = double(theatre.engine.physics().colliders().size());
}

// Choosing a seat: 40 seats, each casting its indicator ray, and the gaze dwelling on seats.
void BM_TheatreFrameChoosingSeat(benchmark::State& state) {
    TheatreRun theatre(app::scenes::kClassicHall);
    for (auto _ : state)
        theatre.frame();
    report(state, theatre);
}
BENCHMARK(BM_TheatreFrameChoosingSeat)->Unit(benchmark::kMicrosecond);

// Watching from a seat: the film plays, the bar shows and hides with the gaze.
void BM_TheatreFrameWatching(benchmark::State& state) {
    TheatreRun theatre(app::scenes::kClassicHall);
    theatre.sit("Seat C4");
    for (auto _ : state)
        theatre.frame();
    report(state, theatre);
}
BENCHMARK(BM_TheatreFrameWatching)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
