// The cost of remembering where a film is, as the theatre does every ten seconds of playing and on
// every stop: one read of the store's table, one write, with the table full (200 films of long
// paths). Reported in microseconds; it stays far under a frame's budget, so a write never stalls one.
//
//   build/bin/app_bench --benchmark_filter=Resume

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "engine/engine.hpp"
#include "platform/sim/platform.hpp"
#include "scenes/scenes.hpp"
#include "theatre/resume_memory.hpp"
#include "theatre/resume_table.hpp"
#include "theatre/select_seat.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kFilm = "/bench/film.mp4";

void BM_ResumeWriteIntoAFullTable(benchmark::State& state) {
    platform::sim::SimStore store;
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine, &store};
    app::ResumeTable table;
    for (int i = 0; i < int(app::ResumeTable::kCapacity); ++i)
        table.put({.path = "/home/viewer/Videos/A film with a long title, part " + std::to_string(i) + ".mkv",
                   .size = 4'000'000'000ull + std::uint64_t(i)},
                  std::int64_t(i) * 60'000);
    store.setString(app::kResumeStoreKey, table.encode());
    app::evening(engine).videoPath = std::string(kFilm);
    sim.media.addVideo(kFilm, {.frameRate = 24.0, .frameCount = 24 * 3600});
    app::registerScenes(engine, sim.services(), app::Settings{});
    engine.load(app::scenes::kClassicHall);
    sim.run(5, kStep);
    engine.find("Seat C4")->getComponent<app::SelectSeat>()->seat();
    sim.run(2, kStep);
    auto* player = engine.findFirst<platform::VideoPlayer>();
    auto* memory = engine.findFirst<app::ResumeMemory>();
    std::int64_t frame = 24 * 60;
    for (auto _ : state) {
        // A new position each time, so that every write is one.
        player->setFrame(++frame);
        memory->remember();
    }
    state.counters["table_bytes"] = double(store.getString(app::kResumeStoreKey).size());
}
BENCHMARK(BM_ResumeWriteIntoAFullTable)->Unit(benchmark::kMicrosecond);

} // namespace
