// The theatre frame as a plain program, for comparing builds of the same code (native against the
// browser's WebAssembly under node) where the benchmark library is not built:
//
//   build/bin/theatre-frames [FRAMES]                 (default 3000)
//   node build-web/cmake/bin/theatre-frames.js [FRAMES]
//
// Sits in seat C4 of the classic hall, runs FRAMES frames as the watching benchmark does, and prints
// the microseconds per frame measured around the frames alone.

#include "common/scene_names.hpp"
#include "theatre_run.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    int frames = 3000;
    if (argc > 1) {
        const std::string_view text = argv[1];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
        if (error != std::errc() || end != text.data() + text.size() || frames <= 0) {
            std::fprintf(stderr, "theatre-frames: FRAMES must be a positive whole number, not \"%s\"\n", argv[1]);
            return 2;
        }
    }
    bench::TheatreRun theatre(app::scenes::kClassicHall);
    theatre.sit("Seat C4");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        theatre.frame();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("frames=%d us_per_frame=%.1f\n", frames, spent.count() / frames);
    return 0;
}
