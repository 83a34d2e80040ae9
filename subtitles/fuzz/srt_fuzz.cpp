// SubRip parser: any bytes either parse or fail with one of the parser's own failures.
#include "subtitles/errors.hpp"
#include "subtitles/srt_parser.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    subtitles::MemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const auto cues = subtitles::SrtParser().parseStream(stream, subtitles::Encoding::Utf8);
        for (const auto& cue : cues) {
            if (cue.lines.empty() || (cue.startTime == 0 && cue.endTime == 0)) {
                __builtin_trap(); // such a cue is never kept
            }
        }
    } catch (const subtitles::InvalidArgumentError&) {
    } catch (const subtitles::FormatError&) {
    }
    return 0;
}
