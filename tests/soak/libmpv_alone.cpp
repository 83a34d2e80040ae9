// libmpv alone, without Matinee: plays a file with no video or audio output for a number of seconds
// and prints its resident memory every 30 s, so that a long run of the app can be set against what
// the library itself does with the same file.
//   libmpv_alone FILE SECONDS [OPTION=VALUE...]
#include "test_support/process_memory.hpp"

#include <mpv/client.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: libmpv_alone FILE SECONDS [OPTION=VALUE...]\n");
        return 2;
    }
    // mpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (mpv == nullptr)
        return 1;
    for (const char* option : {"vo=null", "ao=null", "config=no", "keep-open=yes", "terminal=no"}) {
        const std::string pair = option;
        const auto equals = pair.find('=');
        mpv_set_option_string(mpv, pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str());
    }
    for (int i = 3; i < argc; ++i) {
        const std::string pair = argv[i];
        const auto equals = pair.find('=');
        if (equals == std::string::npos ||
            mpv_set_option_string(mpv, pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str()) < 0) {
            std::fprintf(stderr, "option refused: %s\n", argv[i]);
            return 2;
        }
    }
    if (mpv_initialize(mpv) < 0)
        return 1;
    const char* load[] = {"loadfile", argv[1], nullptr};
    mpv_command(mpv, load);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const double seconds = std::atof(argv[2]);
    double nextSample = 0.0;
    std::printf("second rss_kb\n");
    for (;;) {
        mpv_wait_event(mpv, 0.1);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= nextSample) {
            std::printf("%.0f %.0f\n", elapsed, test_support::residentBytes() / 1024.0);
            std::fflush(stdout);
            nextSample += 30.0;
        }
        if (elapsed > seconds)
            break;
    }
    mpv_terminate_destroy(mpv);
    return 0;
}
