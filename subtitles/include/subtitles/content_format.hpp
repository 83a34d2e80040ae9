#pragma once

#include "subtitles/subtitles_format.hpp"

#include <cstddef>
#include <string_view>

namespace subtitles {

/// How many bytes from the start of a file `formatFromContent` looks at.
inline constexpr std::size_t kContentSniffBytes = 4096;

/// The format the start of a file shows itself to be, or null when it shows none: a first line
/// starting "WEBVTT"; a "[Script Info]" or "[Events]" line; an XML document whose root is "tt"
/// (TTML) or "timedtext" or "transcript" (YouTube); a first line "{n}{n}..." (MicroDVD).
/// A byte-order mark is honoured; only the first `kContentSniffBytes` bytes are read.
const SubtitlesFormat* formatFromContent(std::string_view bytes);

} // namespace subtitles
