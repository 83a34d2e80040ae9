#pragma once

// Large subtitle files generated in memory, the same bytes for our parsers and the reference.

#include <string>

namespace subtitles::bench {

/// SubRip with `cues` numbered cues, CRLF endings; every third cue has two lines, every fifth is italic.
std::string makeSubRip(int cues);

} // namespace subtitles::bench
