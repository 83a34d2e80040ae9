// Reads mpv's track-list node. Depends on libmpv's client.h (types only).
#include "video/mpv_tracks.hpp"

#include <mpv/client.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace platform::desktop::video {

namespace {

// Searches the map's keys in order and returns a pointer into the node's own storage, so the
// result lasts no longer than the node passed in. A missing key and a node that is no map both
// give null, which leaves callers one thing to test. With a repeated key the first one counts.
const mpv_node* field(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP || map.u.list == nullptr)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

// Copies the string out of the node, so the result outlives it. The format is tested before
// u.string is read, because the node's values share a union.
std::string text(const mpv_node& map, const char* key) {
    const mpv_node* value = field(map, key);
    return value != nullptr && value->format == MPV_FORMAT_STRING && value->u.string != nullptr
               ? std::string(value->u.string)
               : std::string();
}

// Listed rather than the picture codecs: a codec missing here is offered as one that cannot be
// shown, which the viewer is told, instead of a track that silently shows nothing.
constexpr std::array<std::string_view, 20> kTextCodecs = {"subrip",
                                                          "srt",
                                                          "ass",
                                                          "ssa",
                                                          "webvtt",
                                                          "mov_text",
                                                          "text",
                                                          "microdvd",
                                                          "subviewer",
                                                          "subviewer1",
                                                          "sami",
                                                          "realtext",
                                                          "stl",
                                                          "pjs",
                                                          "mpl2",
                                                          "vplayer",
                                                          "jacosub",
                                                          "eia_608",
                                                          "hdmv_text_subtitle",
                                                          "ttml"};

} // namespace

// Compares whole names, case included: "subrip" is found, "SubRip" is not. A track without a
// "codec" entry arrives here as an empty name and so counts as not text.
bool isTextSubtitleCodec(std::string_view codec) {
    return std::find(kTextCodecs.begin(), kTextCodecs.end(), codec) != kTextCodecs.end();
}

TrackList readTrackList(const mpv_node& list) {
    TrackList tracks;
    // Anything but an array gives the default list: no video and no tracks.
    if (list.format != MPV_FORMAT_NODE_ARRAY || list.u.list == nullptr)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& track = list.u.list->values[i];
        const mpv_node* type = field(track, "type");
        const mpv_node* id = field(track, "id");
        // Both formats must be settled before the union members are read below. The skip drops
        // this one entry and the loop goes on with the next.
        if (type == nullptr || type->format != MPV_FORMAT_STRING || id == nullptr ||
            id->format != MPV_FORMAT_INT64)
            continue;
        if (std::strcmp(type->u.string, "video") == 0) {
            const mpv_node* art = field(track, "albumart");
            // A track with no albumart flag counts as a moving picture. hasVideo is only ever
            // raised, so cover art listed after a real video track does not clear it.
            if (art == nullptr || art->format != MPV_FORMAT_FLAG || art->u.flag == 0)
                tracks.hasVideo = true;
        } else if (std::strcmp(type->u.string, "audio") == 0) {
            // The id and its info are pushed together, so one index means the same track in both
            // vectors. With audio ids 1 and 2 in the node, audioIds is {1, 2} and index 1 stands
            // for mpv's id 2. An entry added to one vector alone would shift every later track.
            tracks.audioIds.push_back(id->u.int64);
            tracks.audioInfo.push_back({.title = text(track, "title"), .language = text(track, "lang")});
        } else if (std::strcmp(type->u.string, "sub") == 0) {
            tracks.subtitleIds.push_back(id->u.int64);
            tracks.subtitleInfo.push_back({.title = text(track, "title"),
                                           .language = text(track, "lang"),
                                           .text = isTextSubtitleCodec(text(track, "codec"))});
        }
    }
    return tracks;
}

} // namespace platform::desktop::video
