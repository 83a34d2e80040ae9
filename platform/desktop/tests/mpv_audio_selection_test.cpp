/*
 * Checks the pure parts of audio selection and track reading, with no player and no mpv instance
 * running. The choice of output is tried against a table of per-track settings, and the volume
 * curve by undoing it. The reading of mpv's track list is fed node trees that NodeBuilder puts
 * together by hand. Those trees point into the builder's own vectors, so a builder has to live as
 * long as the node it returned.
 */
#include "video/audio_selection.hpp"
#include "video/mpv_tracks.hpp"

#include <mpv/client.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using platform::desktop::video::AudioOutput;
using platform::desktop::video::chooseAudioOutput;
using platform::desktop::video::readTrackList;
using platform::desktop::video::TrackSetting;

namespace {

TEST(MpvAudioSelection, TheTrackUnmutedLastPlaysAndMutingItSilencesRatherThanSwitches) {
    // The settings are keyed by a track's place in this list, counted from 0, while aid is the mpv
    // id found there: key 2 means id 3.
    const std::vector<std::int64_t> ids = {1, 2, 3};
    struct Case {
        const char* what;
        std::map<std::uint16_t, TrackSetting> settings;
        AudioOutput expected;
    };
    // A track with the highest unmutedAt stays chosen even when muted: key 1 with stamp 3 gives
    // aid 2 and mute true, not a fall back to aid 1. Key 7 lies past the three ids, so its stamp 8
    // loses to key 1's stamp 2.
    const std::vector<Case> cases = {
        {"nothing set: the first track", {}, {.aid = 1, .mute = false, .volume = 100.0}},
        {"only volumes set",
         {{0, {.volume = 1.0f}}, {1, {.volume = 1.0f}}},
         {.aid = 1, .mute = false, .volume = 100.0}},
        {"the app's track change to 1",
         {{0, {.mute = true, .volume = 0.0f}},
          {1, {.mute = false, .volume = 1.0f, .unmutedAt = 1}},
          {2, {.mute = true, .volume = 0.0f}}},
         {.aid = 2, .mute = false, .volume = 100.0}},
        {"the chosen track muted by the viewer",
         {{0, {.mute = false, .volume = 1.0f, .unmutedAt = 0}},
          {1, {.mute = true, .volume = 0.0f, .unmutedAt = 3}}},
         {.aid = 2, .mute = true, .volume = 0.0}},
        {"track 0 muted before anything was unmuted",
         {{0, {.mute = true}}},
         {.aid = 1, .mute = true, .volume = 100.0}},
        {"the later unmute wins",
         {{0, {.unmutedAt = 5}}, {2, {.volume = 0.125f, .unmutedAt = 9}}},
         {.aid = 3, .mute = false, .volume = 50.0}},
        {"a track the video lacks is ignored",
         {{1, {.unmutedAt = 2}}, {7, {.unmutedAt = 8}}},
         {.aid = 2, .mute = false, .volume = 100.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AudioOutput out = chooseAudioOutput(c.settings, ids);
        EXPECT_EQ(out.aid, c.expected.aid);
        EXPECT_EQ(out.mute, c.expected.mute);
        EXPECT_NEAR(out.volume, c.expected.volume, 1e-9);
    }
    // With no ids the result is the default AudioOutput, even though a track has been unmuted.
    EXPECT_EQ(chooseAudioOutput({{0, {.unmutedAt = 1}}}, {}), AudioOutput{}) << "no audio: nothing to choose";
}

TEST(MpvAudioSelection, VolumeIsLinearInAmplitudeThroughMpvsCubicCurve) {
    for (float v : {0.0f, 0.001f, 0.125f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(v);
        // Cubing the result must give the amplitude back: 0.125 becomes 50, and 0.5 cubed is 0.125
        // again.
        const double mpv = platform::desktop::video::mpvVolume(v);
        EXPECT_NEAR(std::pow(mpv / 100.0, 3.0), v, 1e-6);
    }
    // Input outside 0 to 1 is clamped to the ends, exactly.
    EXPECT_EQ(platform::desktop::video::mpvVolume(-1.0f), 0.0);
    EXPECT_EQ(platform::desktop::video::mpvVolume(2.0f), 100.0);
}

// A track-list node as mpv hands it over; the strings live in the test.
struct NodeBuilder {
    std::vector<std::vector<mpv_node>> values;
    std::vector<std::vector<char*>> keys;
    std::vector<mpv_node_list> maps;
    std::vector<std::string> strings;

    // Entries: type, id, albumart (-1 for none).
    mpv_node list(const std::vector<std::tuple<const char*, std::int64_t, int>>& tracks) {
        // The reserve of maps matters most: the entries keep addresses of its elements, and the
        // root's list is pushed after those are taken, hence the one extra place. Call this once
        // per builder, as the loop over maps would take up an earlier call's lists too.
        values.reserve(tracks.size() + 1);
        keys.reserve(tracks.size());
        maps.reserve(tracks.size() + 1);
        for (const auto& [type, id, art] : tracks) {
            std::vector<mpv_node> v;
            std::vector<char*> k;
            mpv_node t{};
            t.format = MPV_FORMAT_STRING;
            t.u.string = const_cast<char*>(type);
            v.push_back(t);
            k.push_back(const_cast<char*>("type"));
            mpv_node i{};
            i.format = MPV_FORMAT_INT64;
            i.u.int64 = id;
            v.push_back(i);
            k.push_back(const_cast<char*>("id"));
            // With -1 the key is left out altogether, which is not the same as a flag of 0.
            if (art >= 0) {
                mpv_node a{};
                a.format = MPV_FORMAT_FLAG;
                a.u.flag = art;
                v.push_back(a);
                k.push_back(const_cast<char*>("albumart"));
            }
            values.push_back(std::move(v));
            keys.push_back(std::move(k));
            maps.push_back(
                {static_cast<int>(values.back().size()), values.back().data(), keys.back().data()});
        }
        std::vector<mpv_node> entries;
        for (auto& m : maps) {
            mpv_node n{};
            n.format = MPV_FORMAT_NODE_MAP;
            n.u.list = &m;
            entries.push_back(n);
        }
        values.push_back(std::move(entries));
        // An array has no keys, so that pointer is null.
        maps.push_back({static_cast<int>(values.back().size()), values.back().data(), nullptr});
        mpv_node root{};
        root.format = MPV_FORMAT_NODE_ARRAY;
        root.u.list = &maps.back();
        return root;
    }
};

TEST(MpvTrackList, ReadsVideoPresenceAndAudioIdsInOrder) {
    NodeBuilder b;
    // Ids count within a type, so video, audio and sub can all be 1; only the audio ones may be
    // collected.
    const auto film =
        readTrackList(b.list({{"video", 1, 0}, {"audio", 1, -1}, {"sub", 1, -1}, {"audio", 2, -1}}));
    EXPECT_TRUE(film.hasVideo);
    EXPECT_EQ(film.audioIds, (std::vector<std::int64_t>{1, 2}));

    NodeBuilder c;
    const auto song = readTrackList(c.list({{"audio", 1, -1}, {"video", 1, 1}}));
    EXPECT_FALSE(song.hasVideo) << "cover art is not a film";
    EXPECT_EQ(song.audioIds, (std::vector<std::int64_t>{1}));

    // The format has to be checked before the union is read as a list, for here it holds a string
    // pointer.
    mpv_node notAList{};
    notAList.format = MPV_FORMAT_STRING;
    notAList.u.string = const_cast<char*>("track-list");
    EXPECT_FALSE(readTrackList(notAList).hasVideo);
    EXPECT_TRUE(readTrackList(notAList).audioIds.empty());
}

} // namespace
