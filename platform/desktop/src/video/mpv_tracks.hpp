#pragma once

// What the player needs from mpv's track-list property.

#include <cstdint>
#include <vector>

struct mpv_node;

namespace platform::desktop::video {

struct TrackList {
    /// A video track that is a moving picture (cover art of an audio file does not count).
    bool hasVideo = false;
    /// mpv's ids of the audio tracks, in the file's order.
    std::vector<std::int64_t> audioIds;
};

/// Reads a track-list node (an array of maps with "type", "id" and "albumart"); entries of any other
/// shape are skipped.
TrackList readTrackList(const mpv_node& list);

} // namespace platform::desktop::video
