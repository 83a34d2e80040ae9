// The SubRip timecode matcher against RE2 with the same pattern, and the timecode's fast reading
// against the general time-span rule it stands for.
#include "patterns.hpp"
#include "subtitles/srt_parser.hpp"
#include "subtitles/time_span.hpp"

#include <cstdint>
#include <re2/re2.h>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RE2 pattern("([0-9]+:[0-9]+:[0-9]+([,\\.][0-9]+)?)");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    re2::StringPiece expected;
    const bool found = RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), pattern, &expected);
    const auto match = subtitles::patterns::findTimecode(text);
    if (found != match.has_value() ||
        (found && std::string_view(expected.data(), expected.size()) != match->text)) {
        __builtin_trap();
    }
    if (match) {
        std::string dotted(match->text);
        for (char& c : dotted) {
            c = c == ',' ? '.' : c;
        }
        if (subtitles::SrtParser::parseSrtTimecode(text) != subtitles::parseTimeSpanMilliseconds(dotted)) {
            __builtin_trap();
        }
    }
    return 0;
}
