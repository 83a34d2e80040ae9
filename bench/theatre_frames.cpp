// The theatre frame as a plain program, for comparing builds of the same code (native against the
// browser's WebAssembly under node) where the benchmark library is not built:
//
//   build/bin/theatre-frames [FRAMES [WARM_UP]]              (defaults 3000 and 5000)
//   node build-web/cmake/bin/theatre-frames.js [FRAMES [WARM_UP]]
//   node tests/web/frames.mjs [FRAMES [WARM_UP [ROUNDS]]]     (the same in Chromium's engine)
//
// Sits in seat C4 of the classic hall, runs WARM_UP frames untimed and then FRAMES frames as the
// watching benchmark does, and prints the microseconds per frame measured around those alone. The
// warm-up is for the browser's engine, which compiles the hot functions a second time, optimised,
// over the first few thousand frames: a page shows films for hours, so the settled frame is its cost.

#include "common/scene_names.hpp"
#include "theatre_run.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// A whole number from `text` at least `least`, or none.
std::optional<int> count(std::string_view text, int least) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    // Argument `index`, where given, into `value`; false, having said why, where it is not a whole
    // number of at least `least`.
    const auto read = [argc, argv](int index, int least, const char* rule, int& value) {
        if (argc <= index)
            return true;
        const std::optional<int> given = count(argv[index], least);
        if (!given) {
            std::fprintf(stderr, "theatre-frames: %s, not \"%s\"\n", rule, argv[index]);
            return false;
        }
        value = *given;
        return true;
    };
    int frames = 3000;
    int warmUp = 5000;
    if (!read(1, 1, "FRAMES must be a positive whole number", frames) ||
        !read(2, 0, "WARM_UP must be a whole number", warmUp))
        return 2;
    bench::TheatreRun theatre(app::scenes::kClassicHall);
    theatre.sit("Seat C4");
    for (int i = 0; i < warmUp; ++i)
        theatre.frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        theatre.frame();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("frames=%d warm_up=%d us_per_frame=%.1f\n", frames, warmUp, spent.count() / frames);
    return 0;
}
