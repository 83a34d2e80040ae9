// Feeds arbitrary bytes to MicroDvdParser: it must return or fail with one of its own failure kinds.
// The first byte picks the fallback encoding, so that the UTF-16 and UTF-32 decoders are reached too.
#include "subtitles/errors.hpp"
#include "subtitles/microdvd_parser.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace subtitles;
    Encoding encoding = Encoding::Utf8;
    if (size > 0 && data[0] >= 0xFA) {
        encoding = static_cast<Encoding>(data[0] - 0xFA);
    }
    MemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const auto cues = MicroDvdParser().parseStream(stream, encoding);
        if (cues.empty()) {
            __builtin_trap(); // the parser fails rather than return no cue
        }
    } catch (const InvalidArgumentError&) {
    } catch (const InvalidDataError&) {
    } catch (const std::out_of_range&) {
        // A frame number past 32 bits.
    }
    return 0;
}
