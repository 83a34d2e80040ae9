// The GL ES renderer's warm-up on this machine's software rasteriser, with Mesa's shader cache off
// (a first start after an install, or after a driver update): what warmUp() costs once, and the first
// frame that shows one of everything, cold and after the warm-up, against a steady frame of the same
// scene. The cold first frame is the freeze the warm-up moves behind the splash; warmed, it should be
// near the steady one.
//
//   build/bin/render_warm_up_bench --benchmark_counters_tabular=true

#include "platform/gles/font.hpp"
#include "platform/gles/renderer.hpp"
#include "renderer_every_kind.hpp"
#include "renderer_gl_context.hpp"
#include "test_font.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
namespace gles = platform::gles;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr gles::View kView{.width = kWidth, .height = kHeight, .stereo = true};

struct Stage {
    renderer_test::GlContext context{kWidth, kHeight};
    std::unique_ptr<gles::Font> font;
    std::unique_ptr<gles::FontTextLayout> layout;

    Stage() {
        if (!context.ready())
            throw std::runtime_error(context.error());
        const auto path = renderer_test::testFontPath();
        if (!path)
            throw std::runtime_error("no font for DejaVu Sans");
        font = std::make_unique<gles::Font>(*path);
        layout = std::make_unique<gles::FontTextLayout>(*font);
    }
    static Stage& get() {
        // Before the first context: each variant compiled, none read back from an earlier run.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        static Stage stage;
        return stage;
    }
};

double millisecondsOf(auto&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reading a pixel back waits for the rasteriser's threads to finish the frame.
void finish() {
    std::uint8_t pixel[4];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// A fresh renderer (its programs have no variants yet) that has drawn one empty frame.
std::unique_ptr<gles::Renderer> freshRenderer(engine::Engine& empty) {
    auto renderer = std::make_unique<gles::Renderer>(*Stage::get().font);
    renderer->render(empty, kView);
    finish();
    return renderer;
}

void BM_WarmUp(benchmark::State& state) {
    Stage::get();
    engine::Engine empty;
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = freshRenderer(empty);
        state.ResumeTiming();
        renderer->warmUp(kView);
        finish();
    }
    state.SetLabel("ms per warm-up");
}
BENCHMARK(BM_WarmUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Range 0: cold (no warm-up before), 1: warmed.
void BM_FirstFrameOfEveryKind(benchmark::State& state) {
    Stage::get();
    engine::Engine empty;
    double first = 0.0, steady = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        renderer_test::EveryKind scene;
        engine::ui::setTextLayout(scene.engine, Stage::get().layout.get());
        auto renderer = freshRenderer(empty);
        if (state.range(0) == 1) {
            renderer->warmUp(kView);
            finish();
        }
        // Uploads and layouts are the first frame's in both cases; only the compiling differs.
        state.ResumeTiming();
        first += millisecondsOf([&] {
            renderer->render(scene.engine, kView);
            finish();
        });
        state.PauseTiming();
        for (int i = 0; i < 3; ++i)
            renderer->render(scene.engine, kView);
        steady += millisecondsOf([&] {
            renderer->render(scene.engine, kView);
            finish();
        });
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["first_ms"] = first / n;
    state.counters["steady_ms"] = steady / n;
    state.counters["first_over_steady"] = steady > 0.0 ? first / steady : 0.0;
    state.SetLabel(state.range(0) == 1 ? "warmed" : "cold");
}
BENCHMARK(BM_FirstFrameOfEveryKind)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
