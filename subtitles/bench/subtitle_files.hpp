#pragma once

// Large subtitle files generated in memory, the same bytes for our parsers and the reference.
// Every third cue has two lines and every fifth is italic, as in real files.

#include <string>

namespace subtitles::bench {

/// SubRip with numbered cues and CRLF endings.
std::string makeSubRip(int cues);
/// WebVTT with a header and cue identifiers.
std::string makeWebVtt(int cues);
/// SubStation Alpha with script info, styles and an events section.
std::string makeSubStationAlpha(int cues);
/// SubViewer with its information header.
std::string makeSubViewer(int cues);
/// MicroDVD at 25 frames per second, its first line naming the frame rate.
std::string makeMicroDvd(int cues);
/// TTML with the default namespace on the root.
std::string makeTtml(int cues);
/// YouTube timed-text XML.
std::string makeYoutubeXml(int cues);

} // namespace subtitles::bench
