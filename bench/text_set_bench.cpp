// What setting a subtitle line costs the renderer's font: a Latin line (the one-glyph-a-code-point
// path, which shaping must leave as cheap as it was) and Arabic lines, shaped and put in bidi order
// where the build shapes. Glyphs are rasterised before timing, so this is the per-layout cost.
//
//   build/bin/text_set_bench

#include "platform/gles/font.hpp"
#include "test_font.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace gles = platform::gles;

const std::string kLatin = "And so, my fellow Americans: ask not what your country can do for you";
const std::string kArabic =
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85 \xD9\x81\xD9\x8A "
    "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x8A\xD9\x86\xD9\x85\xD8\xA7 Hello 2026!";

std::unique_ptr<gles::Font> loadFont(benchmark::State& state) {
    const auto path = renderer_test::testFontPath();
    if (!path) {
        state.SkipWithError("no DejaVu Sans file");
        return nullptr;
    }
    return std::make_unique<gles::Font>(*path);
}

void placeLine(benchmark::State& state, const std::string& line) {
    const std::unique_ptr<gles::Font> font = loadFont(state);
    if (!font)
        return;
    font->placeLine(line, 40.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->placeLine(line, 40.0f));
}

void measure(benchmark::State& state, const std::string& line) {
    const std::unique_ptr<gles::Font> font = loadFont(state);
    if (!font)
        return;
    font->measure(line, 40.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->measure(line, 40.0f));
}

} // namespace

BENCHMARK_CAPTURE(placeLine, latin, kLatin);
BENCHMARK_CAPTURE(measure, latin, kLatin);
BENCHMARK_CAPTURE(placeLine, arabic, kArabic);
BENCHMARK_CAPTURE(measure, arabic, kArabic);
BENCHMARK_MAIN();
