#pragma once

// What the player needs from mpv's track-list property.

#include "platform/video_player.hpp"

#include <cstdint>
#include <vector>

struct mpv_node;

namespace platform::desktop::video {

struct TrackList {
    /// A video track that is a moving picture (cover art of an audio file does not count).
    bool hasVideo = false;
    /// mpv's ids of the audio tracks, in the file's order.
    std::vector<std::int64_t> audioIds;
    /// Their "title" and "lang", beside audioIds; empty where mpv gives none.
    std::vector<AudioTrackInfo> audioInfo;
};

/// Reads a track-list node (an array of maps with "type", "id", "albumart", "title" and "lang");
/// entries without a string type and an integer id are skipped, and a title or language that is not a
/// string reads as empty.
TrackList readTrackList(const mpv_node& list);

} // namespace platform::desktop::video
