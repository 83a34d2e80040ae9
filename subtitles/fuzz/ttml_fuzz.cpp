// Feeds arbitrary bytes to the TTML parser: it must return or throw, never crash, hang or leak,
// and every cue line it returns must be valid UTF-8.
#include "subtitles/encoding.hpp"
#include "subtitles/ttml_parser.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One line per skipped paragraph would drown the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    subtitles::MemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        for (const subtitles::SubtitleItem& item :
             subtitles::TtmlParser().parseStream(stream, subtitles::Encoding::Utf8)) {
            for (const std::string& line : item.lines) {
                if (!subtitles::decodeText(line, subtitles::Encoding::Utf8).storage.empty()) {
                    std::abort();
                }
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
