#include "subtitle_files.hpp"

#include <cstdio>

namespace subtitles::bench {

namespace {

void appendSrtTime(std::string& out, long long ms) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, ms / 60'000 % 60,
                  ms / 1000 % 60, ms % 1000);
    out += buffer;
}

} // namespace

std::string makeSubRip(int cues) {
    std::string out;
    out.reserve(static_cast<std::size_t>(cues) * 90);
    for (int i = 0; i < cues; ++i) {
        const long long start = i * 2'500LL;
        out += std::to_string(i + 1);
        out += "\r\n";
        appendSrtTime(out, start);
        out += " --> ";
        appendSrtTime(out, start + 2'000);
        out += "\r\n";
        if (i % 5 == 0) {
            out += "<i>The projector hums in the dark.</i>\r\n";
        } else {
            out += "Somebody whispers in row seven.\r\n";
        }
        if (i % 3 == 0) {
            out += "- And the second line answers.\r\n";
        }
        out += "\r\n";
    }
    return out;
}

} // namespace subtitles::bench
