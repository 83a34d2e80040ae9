// Loads a very large SubRip file, or with --microdvd a MicroDVD file of cues without text, the way the
// theatre does (open, parse with every format tried, build the cue index) and checks that the peak
// memory stays within a multiple of the file's size.
//
//   subtitle_memory_check [--microdvd] [--megabytes N] [--max-ratio K]      defaults 200 and 5
//
// The file is written to a private temporary folder in small pieces, so that writing it adds nothing
// to the peak; the peak is the process's peak resident set (VmHWM) after the load, less the one
// before it. Run in a process of its own: the peak only ever grows. Exits 0 when within the
// bound, 1 when not, 2 on a usage or file error, and 77 (skipped) under AddressSanitizer, whose
// redzones and quarantine make the figure meaningless.

#include "theatre/cue_index.hpp"

#include "subtitles/stream.hpp"
#include "subtitles/sub_parser.hpp"

#include "test_support/process_memory.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define MATINEE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MATINEE_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

// One cue as real files have them: a number, the timecodes, two lines of text, a blank line.
constexpr std::string_view kFirstLine = "Somebody whispers in row seven.";
constexpr std::string_view kSecondLine = "The projector hums in the dark.";
// SubRip hours stop at 23, so however many cues there are, they share one day.
constexpr long long kDayMs = 24LL * 3600 * 1000;

void clock(char (&out)[32], long long ms) {
    std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, ms / 60'000 % 60,
                  ms / 1000 % 60, ms % 1000);
}

// Writes SubRip cues to `path` until it holds `bytes` bytes; returns the cue count.
long long writeSubRip(const fs::path& path, long long bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return -1;
    // A cue takes at least 102 bytes (a one-digit number, 29 of timecodes, the lines and five line
    // endings), so no more cues than this are written and the last still starts within the day.
    const long long mostCues =
        bytes / (31 + static_cast<long long>(kFirstLine.size() + kSecondLine.size()) + 10);
    const long long spacing = kDayMs / (mostCues + 1);
    char start[32], end[32];
    long long cues = 0;
    for (long long written = 0; written < bytes; ++cues) {
        clock(start, cues * spacing);
        clock(end, cues * spacing + spacing * 3 / 4);
        const int n = std::fprintf(out, "%lld\r\n%s --> %s\r\n%.*s\r\n%.*s\r\n\r\n", cues + 1, start, end,
                                   static_cast<int>(kFirstLine.size()), kFirstLine.data(),
                                   static_cast<int>(kSecondLine.size()), kSecondLine.data());
        if (n <= 0)
            break;
        written += n;
    }
    return std::fclose(out) == 0 ? cues : -1;
}

// Writes a MicroDVD frame-rate line, then cues without text ("{start}{end}" and nothing else) until
// `path` holds `bytes` bytes; returns the cue count. Such cues are the most a file of its size can
// hold, so the list of cues weighs most against the file here.
long long writeMicroDvd(const fs::path& path, long long bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return -1;
    long long written = std::fprintf(out, "{1}{1}25.000\n");
    long long cues = 0;
    for (; written < bytes; ++cues) {
        const int n = std::fprintf(out, "{%lld}{%lld}\n", cues * 2, cues * 2 + 1);
        if (n <= 0)
            break;
        written += n;
    }
    return std::fclose(out) == 0 ? cues : -1;
}

} // namespace

int main(int argc, char** argv) {
    long long megabytes = 200;
    double maxRatio = 5.0;
    bool microDvd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--microdvd")
            microDvd = true;
        else if (arg == "--megabytes" && i + 1 < argc)
            megabytes = std::atoll(argv[++i]);
        else if (arg == "--max-ratio" && i + 1 < argc)
            maxRatio = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--microdvd] [--megabytes N] [--max-ratio K]\n", argv[0]);
            return 2;
        }
    }
#ifdef MATINEE_ASAN
    std::printf("skipped: AddressSanitizer's own memory would be measured, not the load's\n");
    return 77;
#endif

    std::error_code error;
    const fs::path dir =
        fs::temp_directory_path(error) / ("matinee-subtitle-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir, error);
    const fs::path file = dir / (microDvd ? "huge.sub" : "huge.srt");
    const long long cues =
        microDvd ? writeMicroDvd(file, megabytes * 1000 * 1000) : writeSubRip(file, megabytes * 1000 * 1000);
    const auto fileBytes = static_cast<double>(fs::file_size(file, error));
    if (cues <= 0 || error) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        fs::remove_all(dir, error);
        return 2;
    }

    const double before = test_support::peakResidentBytes();
    const auto started = std::chrono::steady_clock::now();
    std::size_t loaded = 0;
    std::size_t heapHeld = 0;
    try {
        // Far past the limit the theatre reads a subtitle file for: what is measured is the parser.
        subtitles::FileStream stream =
            subtitles::FileStream::open(file.string(), std::numeric_limits<std::uint64_t>::max());
        const subtitles::SubParser parser;
        const std::vector<subtitles::SubtitleItem> items = parser.parseStream(
            stream, subtitles::Encoding::Utf8, static_cast<const subtitles::SubtitlesFormat*>(nullptr));
        const app::CueIndex index(items);
        loaded = items.size();
        const struct mallinfo2 heap = ::mallinfo2();
        heapHeld = heap.uordblks + heap.hblkhd;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load failed: %s\n", e.what());
        fs::remove_all(dir, error);
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double after = test_support::peakResidentBytes();
    fs::remove_all(dir, error);

    const double peak = after - before;
    const double ratio = peak / fileBytes;
    std::printf("%.1f MB %s, %zu cues of %lld written, loaded in %.2f s; peak +%.1f MB resident = %.2f x the "
                "file (bound %.1f); %.1f MB = %.2f x held once loaded\n",
                fileBytes / 1e6, microDvd ? "MicroDVD" : "SubRip", loaded, cues, seconds, peak / 1e6, ratio,
                maxRatio, static_cast<double>(heapHeld) / 1e6, static_cast<double>(heapHeld) / fileBytes);
    if (loaded != static_cast<std::size_t>(cues)) {
        std::fprintf(stderr, "expected %lld cues\n", cues);
        return 1;
    }
    return ratio <= maxRatio ? 0 : 1;
}
