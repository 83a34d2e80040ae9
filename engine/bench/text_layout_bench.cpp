// Laying text out for a label: one cue-wide label (50 characters a line) given texts of 1k to 1M
// characters, as words of five letters or as one unbroken word. BM_BreakLines is the cost of a text
// change, BM_LabelFrame that of a frame showing the same text again. Reported per character.

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

constexpr float kFontSize = 40.0f; // 20 units a character in the monospace layout
constexpr float kWidth = 1000.0f;

std::string sampleText(std::size_t characters, bool spaces) {
    std::string text;
    text.reserve(characters);
    for (std::size_t i = 0; i < characters; ++i)
        text += spaces && i % 6 == 5 ? ' ' : static_cast<char>('a' + i % 26);
    return text;
}

void perCharacter(benchmark::State& state, std::size_t characters) {
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(characters),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BreakLines(benchmark::State& state) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    const std::string text = sampleText(characters, state.range(1) != 0);
    const ui::MonospaceTextLayout layout;
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.breakLines(text, kFontSize, kWidth));
    perCharacter(state, characters);
}

void BM_LabelFrame(benchmark::State& state) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    Engine engine;
    ui::Canvas& canvas = ui::makeCanvas(engine, {.name = "Canvas", .size = {2000, 2000}});
    ui::TextLabel& label =
        ui::makeTextLabel(canvas.object(), {.name = "Cue", .size = {kWidth, 100}, .fontSize = kFontSize});
    label.text = sampleText(characters, state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(label.layout().lines.size());
    perCharacter(state, characters);
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"chars", "spaces"});
    for (const int spaces : {1, 0})
        for (const int characters : {1000, 10000, 100000, 1000000})
            bench->Args({characters, spaces});
    bench->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_BreakLines)->Apply(sizes);
BENCHMARK(BM_LabelFrame)->Apply(sizes);

BENCHMARK_MAIN();
