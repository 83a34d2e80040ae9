// Reading a file as the player does, then its cues for display: the first byte picks the frame rate
// and the format the cues are interpreted as; the rest is the file. Whatever the bytes, the result
// is cues or the one final failure, and every displayed line is valid UTF-8 without empty runs.
#include "subtitles/display_text.hpp"
#include "subtitles/encoding.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/sub_parser.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace subtitles;
    if (size == 0) {
        return 0;
    }
    const std::uint8_t control = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ParseOptions options;
    if (control & 8) {
        options.frameRate = static_cast<float>(control >> 4) * 7.5f;
    }
    MemoryStream stream(bytes);
    ParseResult result;
    try {
        result = SubParser().parse(stream, options);
    } catch (const InvalidArgumentError&) {
        result.cues.clear();
    }
    const SubtitlesFormat& format = *SubtitlesFormat::kSupportedFormats[control % 7];
    const std::string settings = bytes.substr(0, 32);
    for (const SubtitleItem& cue : result.cues) {
        const DisplayText shown = interpretForDisplay(cue, format, isValidUtf8(settings) ? settings : "");
        for (const DisplayLine& line : shown.lines) {
            for (const StyledRun& run : line.runs) {
                if (run.text.empty() || !isValidUtf8(run.text)) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
