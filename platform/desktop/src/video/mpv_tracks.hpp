#pragma once

// What the player needs from mpv's track-list property.

#include "platform/video_player.hpp"

#include <cstdint>
#include <string_view>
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
    /// mpv's ids of the subtitle tracks, in the file's order, and beside them what each is.
    std::vector<std::int64_t> subtitleIds;
    std::vector<SubtitleTrackInfo> subtitleInfo;
};

/// Whether mpv gives words for subtitles of this codec (its "codec" name, FFmpeg's): the text
/// formats do; pictures (PGS, VobSub, DVB) and anything unknown do not.
bool isTextSubtitleCodec(std::string_view codec);

/// Reads a track-list node (an array of maps with "type", "id", "albumart", "title", "lang" and, for
/// subtitles, "codec");
/// entries without a string type and an integer id are skipped, and a title or language that is not a
/// string reads as empty.
TrackList readTrackList(const mpv_node& list);

} // namespace platform::desktop::video
