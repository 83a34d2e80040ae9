#pragma once

#include "subtitles/encoding.hpp"
#include "subtitles/stream.hpp"
#include "subtitles/subtitle_item.hpp"

#include <vector>

namespace subtitles {

/// A parser of one subtitle format. Parsers keep no state between calls and may be called one after
/// the other on the same stream.
class CueParser {
public:
    virtual ~CueParser() = default;

    /// Moves `stream` (readable and seekable) to position 0 and returns its cues in file order, or
    /// throws. `encoding` applies when the stream starts without a byte-order mark. The stream is left
    /// open, at wherever reading left it.
    virtual std::vector<SubtitleItem> parseStream(Stream& stream, Encoding encoding) const = 0;
};

} // namespace subtitles
