// Parser throughput in MB/s for every format, each next to two references measured in the same run:
// the floor (one memchr pass for line feeds over the same bytes) and, for the formats it shares,
// libavformat reading every packet of the same file. report.py turns the output into ratios.

#include "subtitle_files.hpp"

#include "subtitles/microdvd_parser.hpp"
#include "subtitles/srt_parser.hpp"
#include "subtitles/ssa_parser.hpp"
#include "subtitles/stream.hpp"
#include "subtitles/sub_parser.hpp"
#include "subtitles/subviewer_parser.hpp"
#include "subtitles/ttml_parser.hpp"
#include "subtitles/vtt_parser.hpp"
#include "subtitles/yt_xml_format_parser.hpp"

#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

using namespace subtitles;

constexpr int kCues = 100'000;

struct Format {
    const char* name;
    std::string (*make)(int);
    // A factory rather than an instance; registerAll calls it once per format and lets the
    // benchmark share that parser over its iterations.
    std::function<std::unique_ptr<CueParser>()> parser;
    const char* libavformatDemuxer; // null where libavformat has no demuxer for the format
};

const Format kFormats[] = {
    {"SubRip", bench::makeSubRip, [] { return std::make_unique<SrtParser>(); }, "srt"},
    {"WebVTT", bench::makeWebVtt, [] { return std::make_unique<VttParser>(); }, "webvtt"},
    {"SubStationAlpha", bench::makeSubStationAlpha, [] { return std::make_unique<SsaParser>(); }, "ass"},
    {"SubViewer", bench::makeSubViewer, [] { return std::make_unique<SubViewerParser>(); }, nullptr},
    {"MicroDvd", bench::makeMicroDvd, [] { return std::make_unique<MicroDvdParser>(); }, nullptr},
    {"TTML", bench::makeTtml, [] { return std::make_unique<TtmlParser>(); }, nullptr},
    {"YoutubeXml", bench::makeYoutubeXml, [] { return std::make_unique<YtXmlFormatParser>(); }, nullptr},
};

// Call it after the timing loop, when the iteration count is final; the library divides the total
// by the measured time to get the throughput.
void countBytes(benchmark::State& state, const std::string& bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Each search resumes one byte past the last hit. When the text ends in a line feed, p reaches
// end, the length is zero and memchr returns null, which ends the loop.
void memchrFloor(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++lines;
            p = static_cast<const char*>(hit) + 1;
        }
        // Without a visible use of the count the optimizer could drop the whole scan.
        benchmark::DoNotOptimize(lines);
    }
    countBytes(state, bytes);
}

void parseWith(benchmark::State& state, const std::string& bytes, const CueParser& parser) {
    // One stream serves all iterations and the loop does not rewind it, so the timing depends on
    // parseStream starting from the beginning each time.
    MemoryStream stream(bytes);
    // Swallow the diagnostic lines some parsers write, so that they cost what they would in the app.
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        auto cues = parser.parseStream(stream, Encoding::Utf8);
        benchmark::DoNotOptimize(cues.data());
        // Emptied in each iteration, so that the output does not pile up over a long run.
        sink.str({});
    }
    // This has to happen before sink goes out of scope, or std::cout would keep a pointer to a
    // destroyed buffer.
    std::cout.rdbuf(saved);
    countBytes(state, bytes);
}

// What the result alone costs: the same cues built from text already split, no parsing at all.
void cueListFloor(benchmark::State& state, const std::string& bytes) {
    MemoryStream stream(bytes);
    // Parsed once, outside the timed loop. The parser is fixed to SubRip, so the bytes must be
    // SubRip too.
    const std::vector<SubtitleItem> parsed = SrtParser().parseStream(stream, Encoding::Utf8);
    for (auto _ : state) {
        std::vector<SubtitleItem> cues;
        cues.reserve(parsed.size());
        for (const SubtitleItem& source : parsed) {
            SubtitleItem& cue = cues.emplace_back();
            cue.startTime = source.startTime;
            cue.endTime = source.endTime;
            cue.lines.reserve(source.lines.size());
            for (const std::string& line : source.lines) {
                // Building from pointer and length makes a fresh copy of the text, so the cost of
                // storing each line is part of the measurement.
                cue.lines.emplace_back(line.data(), line.size());
            }
        }
        benchmark::DoNotOptimize(cues.data());
    }
    countBytes(state, bytes);
}

// The read position lives here and is never reset, so one object serves one pass over the bytes.
struct MemoryReader {
    const std::string* bytes;
    std::size_t position = 0;

    // Read callback for libavformat: hands out at most size bytes and moves on. With a 65,536-byte
    // buffer, 100,000 bytes arrive as 65,536 and then 34,464; the next call reports the end with
    // AVERROR_EOF, since a custom reader must not signal it by returning 0.
    static int read(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<MemoryReader*>(opaque);
        const std::size_t left = self->bytes->size() - self->position;
        if (left == 0) {
            return AVERROR_EOF;
        }
        const std::size_t n = std::min(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, self->bytes->data() + self->position, n);
        self->position += n;
        return static_cast<int>(n);
    }
};

// Opens the bytes with libavformat's demuxer `name` and reads every packet; returns the packet count.
long readAllPackets(const std::string& bytes, const char* name) {
    MemoryReader reader{&bytes};
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    AVIOContext* io =
        avio_alloc_context(buffer, kBufferSize, 0, &reader, &MemoryReader::read, nullptr, nullptr);
    AVFormatContext* context = avformat_alloc_context();
    // Setting pb before opening makes libavformat read through our callback. It then leaves the
    // I/O context to the caller, which is why io is freed separately below.
    context->pb = io;
    // Stays -1 if the demuxer cannot open the bytes, which the caller's minimum check rejects just
    // like a short read.
    long packets = -1;
    if (avformat_open_input(&context, nullptr, av_find_input_format(name), nullptr) == 0) {
        packets = 0;
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(context, packet) >= 0) {
            ++packets;
            // The same packet is reused, so its data must be released before the next read.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&context);
    } else {
        // A failed avformat_open_input has already freed the context and set the pointer to null,
        // so nothing is freed twice here.
        avformat_free_context(context);
    }
    // Freed through io and not through the local pointer, because libavformat may have replaced
    // the buffer while probing. It must go before the context that holds it.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return packets;
}

void libavformat(benchmark::State& state, const std::string& bytes, const char* demuxer) {
    av_log_set_level(AV_LOG_QUIET);
    for (auto _ : state) {
        const long packets = readAllPackets(bytes, demuxer);
        // A demuxer that gives up early would look very fast, so a run with fewer packets than
        // generated cues is reported as an error instead of a speed.
        if (packets < kCues) {
            state.SkipWithError("libavformat did not read every cue");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(packets);
    }
    countBytes(state, bytes);
}

// Like parseWith, but through SubParser and without naming a format, so the time includes finding
// the right parser. The difference from the Parse/ entry of the same format is the price of that
// search.
void dispatch(benchmark::State& state, const std::string& bytes) {
    const SubParser dispatcher;
    MemoryStream stream(bytes);
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        auto cues = dispatcher.parseStream(stream);
        benchmark::DoNotOptimize(cues.data());
        sink.str({});
    }
    std::cout.rdbuf(saved);
    countBytes(state, bytes);
}

// Generates all the files up front, then registers 20 benchmarks: a floor and a parse for each of
// the seven formats, three libavformat runs, the cue list floor and two dispatches.
void registerAll() {
    for (const Format& format : kFormats) {
        // Leaked on purpose: the benchmarks refer to the bytes until the process ends.
        const std::string& bytes = *new std::string(format.make(kCues));
        // Released from its unique_ptr for the same reason as the bytes: the lambdas run long
        // after this loop body has ended.
        const CueParser& parser = *format.parser().release();
        benchmark::RegisterBenchmark((std::string("Floor/") + format.name).c_str(),
                                     [&bytes](benchmark::State& s) { memchrFloor(s, bytes); });
        benchmark::RegisterBenchmark((std::string("Parse/") + format.name).c_str(),
                                     [&bytes, &parser](benchmark::State& s) { parseWith(s, bytes, parser); });
        if (format.libavformatDemuxer) {
            // Copied into a local so that the lambda can capture the pointer by value.
            const char* demuxer = format.libavformatDemuxer;
            benchmark::RegisterBenchmark(
                (std::string("Libavformat/") + format.name).c_str(),
                [&bytes, demuxer](benchmark::State& s) { libavformat(s, bytes, demuxer); });
        }
        if (std::string_view(format.name) == "SubRip") {
            benchmark::RegisterBenchmark("CueListFloor/SubRip",
                                         [&bytes](benchmark::State& s) { cueListFloor(s, bytes); });
            benchmark::RegisterBenchmark("Dispatch/SubRip",
                                         [&bytes](benchmark::State& s) { dispatch(s, bytes); });
        }
        if (std::string_view(format.name) == "YoutubeXml") {
            // The worst dispatch: every other parser is tried, and fails or finds no cue, first.
            benchmark::RegisterBenchmark("Dispatch/YoutubeXml",
                                         [&bytes](benchmark::State& s) { dispatch(s, bytes); });
        }
    }
}

} // namespace

// Registration has to come before RunSpecifiedBenchmarks, which runs only what is registered and
// matches the command line. An unknown argument ends the program with 1 before anything is
// measured.
int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
