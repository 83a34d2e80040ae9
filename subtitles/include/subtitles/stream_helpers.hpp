#pragma once

#include "subtitles/stream.hpp"

namespace subtitles {

struct StreamHelpers {
    /// A new in-memory stream holding every byte still readable from `inputStream`, read in chunks of
    /// up to 1024 bytes; stops at a read that yields nothing or once the input no longer reads.
    /// The input is neither rewound nor closed; the copy's position is at its end.
    static MemoryStream copyStream(Stream& inputStream);
};

} // namespace subtitles
