// The bar's audio track list is the film's own: as many entries as it has tracks, named as the file
// names them, each reachable by gaze, and renewed when the gallery switches the film.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/video.hpp"

#include <fmt/format.h>

#include <ostream>
#include <string>
#include <vector>

namespace scenario {
namespace {

using namespace engine;
using Texts = std::vector<std::string>;

constexpr std::string_view kSecond = "/storage/emulated/0/Movies/second.mkv";

platform::sim::SimVideo film(std::uint16_t tracks, std::vector<platform::AudioTrackInfo> info = {}) {
    return {.frameRate = 24.0,
            .frameCount = Scenario::kFilmFrames,
            .audioTracks = tracks,
            .audioTrackInfo = info};
}

class AudioTracks : public ::testing::Test {
protected:
    void seatWith(platform::sim::SimVideo first, platform::sim::SimVideo second = film(1)) {
        s.sim.media.addVideo(std::string(Scenario::kFilm), std::move(first));
        s.sim.media.addVideo(std::string(kSecond), std::move(second));
        s.evening().videoPaths = Texts{std::string(Scenario::kFilm), std::string(kSecond)};
        s.enter(app::scenes::kClassicHall);
        s.chooseSeat("Seat C4");
        player = &s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
        lookAway();
    }
    void lookAway() {
        s.lookIntoSpace();
        s.frames(1);
    }
    ui::Dropdown& tracks() const { return s.component<ui::Dropdown>("AudioTracks"); }
    Texts texts() const {
        Texts out;
        for (const auto& option : tracks().options)
            out.push_back(option.text);
        return out;
    }
    std::string caption() const { return tracks().captionLabel->text; }
    // Opens the list by gaze and dwells on entry `index`; the list must show `expected` entries.
    void choose(int index, std::size_t expected) {
        lookAway();
        ASSERT_GT(s.dwellClick("AudioTracks"), 0);
        ASSERT_EQ(tracks().itemObjects().size(), expected);
        lookAway();
        ASSERT_GT(s.dwellClick(fmt::format("Item {}: {}", index, texts().at(std::size_t(index)))), 0);
        ASSERT_FALSE(tracks().isExpanded());
    }
    // Picks tile `tile` in the theatre's video gallery, which hands its film to the screen's player.
    void galleryTile(int tile) {
        lookAway();
        ASSERT_GT(s.dwellClick("VideoGalleryToggle"), 0);
        s.frames(2);
        ASSERT_GT(s.dwellClick(fmt::format("VideoTile {}", tile)), 0);
        s.frames(3);
    }
    // The only unmuted track among the first `count`, or -1.
    int audible(int count) const {
        int found = -1;
        for (int t = 0; t < count; ++t)
            if (!player->directAudioMute(std::uint16_t(t))) {
                if (found >= 0)
                    return -1;
                found = t;
            }
        return found;
    }

    Scenario s;
    platform::sim::SimVideoPlayer* player = nullptr;
};

struct CountCase {
    const char* what;
    platform::sim::SimVideo video;
    Texts expected;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.what;
}

class AudioTrackCounts : public AudioTracks, public ::testing::WithParamInterface<CountCase> {};

TEST_P(AudioTrackCounts, EveryTrackOfTheFilmIsListedAndTheLastCanBeChosen) {
    const CountCase& c = GetParam();
    seatWith(c.video);
    EXPECT_EQ(texts(), c.expected);
    EXPECT_EQ(caption(), c.expected.front());
    EXPECT_TRUE(tracks().interactable());

    const int last = int(c.expected.size()) - 1;
    choose(last, c.expected.size());
    s.frames(1);
    EXPECT_EQ(tracks().value(), last);
    EXPECT_EQ(caption(), c.expected.back());
    EXPECT_EQ(audible(int(c.expected.size())), last);
    EXPECT_TRUE(player->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Films, AudioTrackCounts,
    ::testing::Values(CountCase{"OneUnnamedTrack", film(1), {"Track 1"}},
                      CountCase{"TwoNamedTracks",
                                film(2, {{.title = "English 440 Hz", .language = "eng"}, {.language = "fr"}}),
                                {"English 440 Hz", "fr"}},
                      CountCase{"EightTracksSomeNamed",
                                film(8, {{.language = "en"}, {}, {.title = "Commentary"}}),
                                {"en", "Track 2", "Commentary", "Track 4", "Track 5", "Track 6", "Track 7",
                                 "Track 8"}}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.what); });

// The list closes on its click over the bar's switches; a gaze that stays put must not press the
// switch it uncovers, and that switch answers once the gaze has moved away and come back.
TEST_F(AudioTracks, AChoiceThatClosesTheListPressesNothingItUncovers) {
    seatWith(film(3));
    lookAway();
    ASSERT_GT(s.dwellClick("AudioTracks"), 0);
    lookAway();
    const std::string item = fmt::format("Item 1: {}", texts().at(1));
    // The point of the entry over the subtitles switch, which the open list covers.
    const auto& entry = s.component<ui::UiRect>(item);
    const Vec2 over{entry.localPointOf(s.object("SubtitlesSwitch").transform().position()).x,
                    entry.rect().centre().y};
    ASSERT_TRUE(entry.rect().contains(over)) << "the list does not cover the subtitles switch";
    const Vec3 where = entry.transform().transformPoint(Vec3(over, 0.0f));
    s.lookAtPoint(where);
    for (int frame = 0; frame < int(2.0f * s.settings.dwellTime / Scenario::kStep) && tracks().isExpanded();
         ++frame)
        s.frames(1);
    ASSERT_FALSE(tracks().isExpanded());

    for (int frame = 0; frame < int(3.0f * s.settings.dwellTime / Scenario::kStep); ++frame) {
        s.frames(1);
        ASSERT_FALSE(s.evening().objectInFocus.get())
            << "frame " << frame << ": the gaze took " << s.evening().objectInFocus->name();
    }

    lookAway();
    s.lookAtPoint(where);
    s.frames(2);
    ASSERT_TRUE(s.evening().objectInFocus.get()) << "nothing lies under the list's second entry";
}

TEST_F(AudioTracks, AFilmWithoutSoundOffersNoChoice) {
    seatWith(film(0));
    EXPECT_EQ(texts(), Texts{"No audio"});
    EXPECT_EQ(caption(), "No audio");
    EXPECT_FALSE(tracks().interactable());
    s.dwell("AudioTracks");
    s.frames(2);
    EXPECT_FALSE(tracks().isExpanded()) << "nothing opens";
}

TEST_F(AudioTracks, TheGallerySwitchRenewsTheListAndKeepsATrackThatIsAudible) {
    seatWith(film(8), film(2, {{.title = "English"}, {.title = "French"}}));
    choose(7, 8);
    ASSERT_EQ(audible(8), 7);

    // The second film has two tracks: the eighth is gone, so the first is chosen and heard.
    galleryTile(1);
    ASSERT_EQ(player->source(), kSecond);
    EXPECT_EQ(texts(), (Texts{"English", "French"}));
    EXPECT_EQ(tracks().value(), 0);
    EXPECT_EQ(caption(), "English");
    s.frames(1);
    EXPECT_EQ(audible(2), 0);
    EXPECT_GT(player->directAudioVolume(0), 0.0f);
    EXPECT_TRUE(player->isPlaying());

    // The second track of it, then back to the first film, which has a second track too: it stays.
    choose(1, 2);
    galleryTile(0);
    ASSERT_EQ(player->source(), Scenario::kFilm);
    EXPECT_EQ(texts().size(), 8u);
    EXPECT_EQ(tracks().value(), 1);
    EXPECT_EQ(caption(), "Track 2");
    EXPECT_EQ(audible(8), 1);
}

} // namespace
} // namespace scenario
