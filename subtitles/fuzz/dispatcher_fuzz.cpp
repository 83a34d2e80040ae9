// The dispatcher over every parser: the first byte picks a preferred format (or none), whether the
// stream can seek, and the fallback encoding; the rest is the file. Whatever the bytes, the result is
// cues or the one final failure, and a pipe reads the same as a seekable stream.
#include "subtitles/errors.hpp"
#include "subtitles/sub_parser.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace subtitles;

std::optional<std::vector<SubtitleItem>> parse(Stream& stream, const SubtitlesFormat* preferred,
                                               Encoding encoding) {
    try {
        return SubParser().parseStream(stream, encoding, preferred);
    } catch (const InvalidArgumentError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t control = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const SubtitlesFormat* preferred =
        (control & 7) == 7 ? nullptr : SubtitlesFormat::kSupportedFormats[control & 7];
    const Encoding encoding = (control & 8) ? Encoding::Latin1 : Encoding::Utf8;

    MemoryStream seekable(bytes);
    const auto fromSeekable = parse(seekable, preferred, encoding);
    if (control & 16) {
        MemoryStream inner(bytes);
        ForwardOnlyStream pipe(inner);
        if (parse(pipe, preferred, encoding) != fromSeekable) {
            __builtin_trap();
        }
    }
    if (fromSeekable && fromSeekable->empty()) {
        __builtin_trap(); // an empty result is never a success
    }
    return 0;
}
