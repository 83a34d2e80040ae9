// Subtitle files far beyond any film's: a million cues, in SubRip and in TTML, and a 200 MB SubRip
// file. Each figure stands next to a reference measured in the same run:
//   - loading (open, parse with every format tried, build the cue index) against reading the same
//     file's bytes;
//   - the cue lookup at a position that moves as playback does, against a walk over the whole list
//     (the cost the index exists to avoid);
//   - a theatre frame with the million cues showing, against one with the first thousand of them at
//     the same pace (the lookup must not walk the list, so the two should cost the same) and one
//     without subtitles;
//   - the peak resident memory of loading the 200 MB file, and a million MicroDVD cues without text,
//     as a ratio to the file's size (the load runs in a fresh process of this program, since a
//     process's peak only grows).
// The files are written at run time to a private temporary folder and removed at exit.
//
//   build/bin/subtitle_scale_bench                       everything
//   build/bin/subtitle_scale_bench --benchmark_filter=Find

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "engine/engine.hpp"
#include "platform/sim/platform.hpp"
#include "scenes/scenes.hpp"
#include "theatre/cue_index.hpp"
#include "theatre/select_seat.hpp"
#include "theatre/subtitle_manager.hpp"

#include "subtitles/stream.hpp"
#include "subtitles/sub_parser.hpp"

#include "test_support/process_memory.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr long long kCues = 1'000'000;
// The formats' hours stop at 23: however many cues, they share one day.
constexpr long long kDayMs = 24LL * 3600 * 1000;
constexpr float kStep = 1.0f / 60.0f;
// Bytes of a SubRip cue as written here, on average (a seven-digit number, a second line every third).
constexpr long long kMeanCueBytes = 86;

// The folder and the files, made on first use and removed when the program ends.
class Files {
public:
    static Files& get() {
        static Files files;
        return files;
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    const std::string& subRip() {
        return made(m_subRip, "million.srt", [](std::FILE* out) { writeSubRip(out, kCues, kCues); });
    }
    // The first thousand cues of the million, at the same spacing: the reference for the frame cost.
    const std::string& thousand() {
        return made(m_thousand, "thousand.srt", [](std::FILE* out) { writeSubRip(out, 1000, kCues); });
    }
    const std::string& ttml() {
        return made(m_ttml, "million.ttml", [](std::FILE* out) { writeTtml(out, kCues); });
    }
    // A million MicroDVD cues without text, "{start}{end}" frame numbers only: the file is small for
    // its cues, so the cues themselves are most of what loading it holds.
    const std::string& microDvd() {
        return made(m_microDvd, "million.sub", [](std::FILE* out) {
            for (long long i = 0; i < kCues; ++i)
                std::fprintf(out, "{%lld}{%lld}\r\n", i * 4, i * 4 + 3);
        });
    }
    // 200 MB, spread over the day as well.
    const std::string& huge() {
        return made(m_huge, "huge.srt", [](std::FILE* out) {
            const long long cues = 200'000'000 / kMeanCueBytes;
            writeSubRip(out, cues, cues);
        });
    }

private:
    Files() : m_dir(fs::temp_directory_path() / ("matinee-subtitle-scale-" + std::to_string(::getpid()))) {
        fs::create_directories(m_dir);
    }

    template <class Write> const std::string& made(std::string& path, const char* name, Write write) {
        if (path.empty()) {
            path = (m_dir / name).string();
            std::FILE* out = std::fopen(path.c_str(), "wb");
            write(out);
            std::fclose(out);
        }
        return path;
    }

    static void clock(char (&out)[32], long long ms, char fraction) {
        std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld%c%03lld", ms / 3'600'000, ms / 60'000 % 60,
                      ms / 1000 % 60, fraction, ms % 1000);
    }
    // `cues` cues one after another, `slots` of them filling the day, each holding three quarters of
    // its slot; every third has a second line, as in real files.
    static void writeSubRip(std::FILE* out, long long cues, long long slots) {
        const long long spacing = kDayMs / (slots + 1);
        char start[32], end[32];
        for (long long i = 0; i < cues; ++i) {
            clock(start, i * spacing, ',');
            clock(end, i * spacing + spacing * 3 / 4, ',');
            std::fprintf(out, "%lld\r\n%s --> %s\r\nSomebody whispers in row seven.\r\n%s\r\n", i + 1, start,
                         end, i % 3 == 0 ? "The projector hums in the dark.\r\n" : "");
        }
    }
    static void writeTtml(std::FILE* out, long long cues) {
        const long long spacing = kDayMs / (cues + 1);
        char start[32], end[32];
        std::fputs("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<tt xmlns=\"http://www.w3.org/ns/ttml\" xml:lang=\"en\"><body><div>\n",
                   out);
        for (long long i = 0; i < cues; ++i) {
            clock(start, i * spacing, '.');
            clock(end, i * spacing + spacing * 3 / 4, '.');
            std::fprintf(out, "<p begin=\"%s\" end=\"%s\">Somebody whispers in row seven.%s</p>\n", start,
                         end, i % 3 == 0 ? "<br/>The projector hums in the dark." : "");
        }
        std::fputs("</div></body></tt>\n", out);
    }

    fs::path m_dir;
    std::string m_subRip, m_thousand, m_ttml, m_huge, m_microDvd;
};

// The files here go beyond the limit the theatre reads a subtitle file for: what is measured is the
// parser.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::vector<subtitles::SubtitleItem> load(const std::string& path) {
    subtitles::FileStream stream = subtitles::FileStream::open(path, kNoLimit);
    return subtitles::SubParser().parseStream(stream, subtitles::Encoding::Utf8,
                                              static_cast<const subtitles::SubtitlesFormat*>(nullptr));
}

void setBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
}

// Loading -------------------------------------------------------------------------------------------

void readBytes(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        subtitles::FileStream stream = subtitles::FileStream::open(path, kNoLimit);
        const std::string bytes = subtitles::readToEnd(stream);
        benchmark::DoNotOptimize(bytes.data());
    }
    setBytes(state, path);
}

void loadAndIndex(benchmark::State& state, const std::string& path) {
    std::size_t cues = 0;
    for (auto _ : state) {
        const std::vector<subtitles::SubtitleItem> items = load(path);
        const app::CueIndex index(items);
        benchmark::DoNotOptimize(index.find(0));
        cues = items.size();
    }
    setBytes(state, path);
    state.counters["cues"] = double(cues);
    state.counters["cues_per_s"] =
        benchmark::Counter(double(cues), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadBytesSubRip(benchmark::State& state) {
    readBytes(state, Files::get().subRip());
}
void BM_LoadSubRip(benchmark::State& state) {
    loadAndIndex(state, Files::get().subRip());
}
void BM_ReadBytesTtml(benchmark::State& state) {
    readBytes(state, Files::get().ttml());
}
void BM_LoadTtml(benchmark::State& state) {
    loadAndIndex(state, Files::get().ttml());
}
BENCHMARK(BM_ReadBytesSubRip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSubRip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesTtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTtml)->Unit(benchmark::kMillisecond);

// The lookup ----------------------------------------------------------------------------------------

const std::vector<subtitles::SubtitleItem>& millionCues() {
    static const std::vector<subtitles::SubtitleItem> kItems = load(Files::get().subRip());
    return kItems;
}

// Playback moves a frame at a time and now and then jumps (a seek): the position a frame asks about.
struct Playhead {
    std::int64_t ms = 0;
    std::uint64_t frame = 0;
    std::int64_t next() {
        ms += 17;
        if (++frame % 600 == 0)
            ms = static_cast<std::int64_t>((frame * 2654435761u) % static_cast<std::uint64_t>(kDayMs));
        if (ms >= kDayMs)
            ms = 0;
        return ms;
    }
};

void BM_FindWithTheIndex(benchmark::State& state) {
    const app::CueIndex index(millionCues());
    Playhead playhead;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.find(playhead.next()));
    state.counters["cues"] = double(millionCues().size());
}
BENCHMARK(BM_FindWithTheIndex);

// The reference: the last cue in list order holding the position, found by a walk over every cue.
void BM_FindByWalkingTheList(benchmark::State& state) {
    const auto& items = millionCues();
    Playhead playhead;
    for (auto _ : state) {
        const std::int64_t at = playhead.next();
        std::int64_t found = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].startTime < at && at <= items[i].endTime)
                found = static_cast<std::int64_t>(i);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindByWalkingTheList)->Unit(benchmark::kMicrosecond);

// A theatre frame ----------------------------------------------------------------------------------

struct Hall {
    platform::sim::SimStore store;
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine, &store};

    explicit Hall(std::optional<std::string> subtitleFile) {
        constexpr const char* kFilm = "/bench/day-long.mp4";
        app::Evening& picks = app::evening(engine);
        picks.videoPath = std::string(kFilm);
        if (subtitleFile)
            picks.subPaths = std::vector<std::string>{*subtitleFile};
        sim.media.addVideo(kFilm, {.frameRate = 60.0, .frameCount = 60ull * 24 * 3600, .audioTracks = 2});
        app::Settings settings;
        settings.maxSubtitleFileBytes = kNoLimit;
        app::registerScenes(engine, sim.services(), settings);
        engine.load(app::scenes::kClassicHall);
        sim.run(5, kStep);
        engine.find("Seat C4")->getComponent<app::SelectSeat>()->seat();
        sim.run(2, kStep);
        // A large file loads on a thread of its own: the frames measured are those with its cues.
        while (const auto* manager = engine.findFirst<app::SubtitleManager>()) {
            if (!manager->loading())
                break;
            sim.step(kStep);
        }
    }

    // The viewer watches the screen; every minute playback starts over, so that both files keep
    // changing the text at the same rate.
    void frame() {
        if (++frames % 3600 == 0)
            engine.find("VideoPlayer")->getComponent<platform::VideoPlayer>()->setFrame(0);
        sim.step(kStep);
    }
    std::uint64_t frames = 0;
};

void watch(benchmark::State& state, Hall& hall) {
    for (auto _ : state)
        hall.frame();
    const auto* manager = hall.engine.findFirst<app::SubtitleManager>();
    state.counters["cues"] = manager && manager->items ? double(manager->items->size()) : 0.0;
}

void BM_TheatreFrameWithoutSubtitles(benchmark::State& state) {
    Hall hall(std::nullopt);
    watch(state, hall);
}
void BM_TheatreFrameWithAThousandCues(benchmark::State& state) {
    Hall hall(Files::get().thousand());
    watch(state, hall);
}
void BM_TheatreFrameWithAMillionCues(benchmark::State& state) {
    Hall hall(Files::get().subRip());
    watch(state, hall);
}
BENCHMARK(BM_TheatreFrameWithoutSubtitles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheatreFrameWithAThousandCues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheatreFrameWithAMillionCues)->Unit(benchmark::kMicrosecond);

// Peak memory --------------------------------------------------------------------------------------

constexpr std::string_view kPeakFlag = "--peak-of-loading";

// Run as `subtitle_scale_bench --peak-of-loading FILE` in a fresh process: loads the file and writes
// how much its peak resident set grew, in bytes. A forked copy of this process would reuse the heap
// the earlier benchmarks freed and report too little.
int peakOfLoading(const char* path) {
    const double before = test_support::peakResidentBytes();
    std::size_t cues = 0;
    {
        const std::vector<subtitles::SubtitleItem> items = load(path);
        const app::CueIndex index(items);
        benchmark::DoNotOptimize(index.find(0));
        cues = items.size();
    }
    std::printf("%.0f %zu\n", before < 0.0 ? -1.0 : test_support::peakResidentBytes() - before, cues);
    return 0;
}

struct Peak {
    double bytes = -1.0;
    double cues = 0.0;
};

// This program again with the flag, its output read through a pipe; bytes -1 when that fails.
Peak peakInAFreshProcess(const std::string& path) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string flag(kPeakFlag);
    std::string file = path;
    char* argv[] = {self.data(), flag.data(), file.data(), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    Peak peak;
    if (spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%lf %lf", &peak.bytes, &peak.cues) != 2)
        peak = {};
    return peak;
}

void reportPeakOfLoading(benchmark::State& state, const std::string& path) {
    const double fileBytes = double(fs::file_size(path));
    Peak peak;
    for (auto _ : state)
        peak = peakInAFreshProcess(path);
    if (peak.bytes < 0.0)
        state.SkipWithError("the measuring process failed");
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["cues"] = peak.cues;
    state.counters["peak_MB"] = peak.bytes / 1e6;
    state.counters["peak_per_file_byte"] = peak.bytes / fileBytes;
}
void BM_PeakMemoryOfLoading200MB(benchmark::State& state) {
    reportPeakOfLoading(state, Files::get().huge());
}
void BM_PeakMemoryOfLoadingAMillionMicroDvdCuesWithoutText(benchmark::State& state) {
    reportPeakOfLoading(state, Files::get().microDvd());
}
BENCHMARK(BM_PeakMemoryOfLoading200MB)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PeakMemoryOfLoadingAMillionMicroDvdCuesWithoutText)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && argv[1] == kPeakFlag)
        return peakOfLoading(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
