// Feeds arbitrary bytes to VttParser: it must return or fail with one of its own failure kinds.
// The first byte picks the fallback encoding, so that the UTF-16 and UTF-32 decoders are reached too.
#include "subtitles/errors.hpp"
#include "subtitles/vtt_parser.hpp"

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
        // An empty list is a valid answer here.
        (void)VttParser().parseStream(stream, encoding);
    } catch (const FormatError&) {
    } catch (const std::out_of_range&) {
        // A timestamp field past 32 bits.
    }
    return 0;
}
