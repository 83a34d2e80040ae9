// Parser throughput in MB/s, each next to the floor measured in the same run: one memchr pass for
// line feeds over the same bytes. The reference is libavformat reading every packet of the same file.

#include "subtitle_files.hpp"

#include "subtitles/srt_parser.hpp"
#include "subtitles/stream.hpp"

#include <benchmark/benchmark.h>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

using namespace subtitles;

const std::string& subRipFile() {
    static const std::string file = bench::makeSubRip(100'000);
    return file;
}

void BM_MemchrFloor(benchmark::State& state) {
    const std::string& bytes = subRipFile();
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++lines;
            p = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemchrFloor);

void BM_SrtParser(benchmark::State& state) {
    MemoryStream stream(subRipFile());
    const SrtParser parser;
    for (auto _ : state) {
        auto cues = parser.ParseStream(stream, Encoding::Utf8);
        benchmark::DoNotOptimize(cues.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * subRipFile().size()));
}
BENCHMARK(BM_SrtParser);

// What the result alone costs: the same cues built from text already split, no parsing at all.
void BM_CueListFloor(benchmark::State& state) {
    MemoryStream stream(subRipFile());
    const std::vector<SubtitleItem> parsed = SrtParser().ParseStream(stream, Encoding::Utf8);
    for (auto _ : state) {
        std::vector<SubtitleItem> cues;
        cues.reserve(parsed.size());
        for (const SubtitleItem& source : parsed) {
            SubtitleItem& cue = cues.emplace_back();
            cue.StartTime = source.StartTime;
            cue.EndTime = source.EndTime;
            cue.Lines.reserve(source.Lines.size());
            for (const std::string& line : source.Lines) {
                cue.Lines.emplace_back(line.data(), line.size());
            }
        }
        benchmark::DoNotOptimize(cues.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * subRipFile().size()));
}
BENCHMARK(BM_CueListFloor);

struct MemoryReader {
    const std::string* bytes;
    std::size_t position = 0;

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
    context->pb = io;
    long packets = -1;
    if (avformat_open_input(&context, nullptr, av_find_input_format(name), nullptr) == 0) {
        packets = 0;
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(context, packet) >= 0) {
            ++packets;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&context);
    } else {
        avformat_free_context(context);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return packets;
}

void BM_LibavformatSubRip(benchmark::State& state) {
    av_log_set_level(AV_LOG_QUIET);
    const std::string& bytes = subRipFile();
    for (auto _ : state) {
        const long packets = readAllPackets(bytes, "srt");
        if (packets <= 0) {
            state.SkipWithError("libavformat read no packet");
            break;
        }
        benchmark::DoNotOptimize(packets);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LibavformatSubRip);

} // namespace

BENCHMARK_MAIN();
