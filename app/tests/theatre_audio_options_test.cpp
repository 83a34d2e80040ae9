// The audio drop-down's options follow the film the screen's player holds.

#include "theatre_test_support.hpp"

#include "library/display_text.hpp"
#include "theatre/audio_track_options.hpp"

#include "engine/ui/builder.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/ui_rect.hpp"

#include <gmock/gmock.h>

#include <string>
#include <tuple>
#include <vector>

namespace app::test {
namespace {

using Texts = std::vector<std::string>;

/// A screen player with its AudioManager and the track options beside it, over a drop-down whose
/// caption is 120 units wide at 20 units a line: ten characters of the monospace layout.
class AudioTrackOptionsTest : public ::testing::Test {
protected:
    // Builds the scene around one film and returns with the film opened. One frame runs while the
    // screen is still hidden and a second after it is shown, so the tests start with the option
    // list already filled from the file.
    void enter(const std::string& film, platform::sim::SimVideo video) {
        // Nothing here gives the player its source directly. The film reaches it through the
        // evening's videoPath, so the video must be registered and the path set before the scene
        // loads.
        sim.media.addVideo(film, std::move(video));
        evening(engine).videoPath = film;
        engine.registerScene("theatre", [this](engine::Engine& e) {
            screen = &e.createObject({.name = "Screen", .active = false});
            // The tests need the simulator's own type for calls(), clearCalls() and the mute
            // state. The static_cast has no runtime check and relies on the player coming from the
            // simulated platform.
            player = &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(*screen));
            auto& canvas = engine::ui::makeCanvas(e, {.name = "Bar"});
            // The three names are placeholders. The tests expect them to be replaced by one option
            // for each track of the film, whether that is more or fewer than three.
            tracks = &engine::ui::makeDropdown(canvas.object(), {.name = "Tracks",
                                                                 .size = {120.0f, 30.0f},
                                                                 .options = {"Track 1", "Track 2", "Track 3"},
                                                                 .fontSize = 20.0f});
            auto& holder = e.createObject("Audio");
            manager = &holder.addComponent<AudioManager>();
            manager->videoPlayer = player;
            manager->tracksDropDown = tracks;
            // A changed value runs trackchange() inside setValue(), which is why the tests can
            // read the mute flags right after a pick without stepping a frame.
            tracks->onValueChanged.addListener([this](int) { manager->trackchange(); });
            auto& options = holder.addComponent<AudioTrackOptions>();
            options.videoPlayer = player;
            options.tracksDropDown = tracks;
        });
        engine.load("theatre");
        sim.step(kFrame);
        screen->setActive(true);
        sim.step(kFrame);
    }

    // As the gallery does it: the player is hidden while the tile is chosen and shown again after.
    void switchTo(const std::string& film) {
        // The frame between hiding and showing matters: it lets the components see the new source
        // while its tracks are still unknown, before the player opens it.
        screen->setActive(false);
        player->setSource(film);
        sim.step(kFrame);
        screen->setActive(true);
        sim.step(kFrame);
    }

    // Copies the option texts in list order, so that index i can be compared with track i.
    Texts texts() const {
        Texts out;
        for (const auto& option : tracks->options)
            out.push_back(option.text);
        return out;
    }
    // Reads the label on the closed drop-down rather than the option list. The two can drift apart
    // when options are replaced, so the tests check both.
    std::string caption() const { return tracks->captionLabel->text; }

    // The engine comes first because the simulated platform is constructed with a reference to it
    // and must be destroyed before it. The pointers below stay null until enter() has run the
    // scene's builder.
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    engine::Object* screen = nullptr;
    platform::sim::SimVideoPlayer* player = nullptr;
    engine::ui::Dropdown* tracks = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioTrackOptionsTest, NamesComeFromTheFileMadeFitForTheCaption) {
    // Far too wide for the caption. The recognisable start and end let the test tell a text
    // shortened in its middle from one cut off at the end.
    const std::string longTitle = std::string(3000, 'x') + " final";
    // Nine tracks but only eight infos, so the last track has to be named without reading past the
    // end of the info list.
    enter(kFilm, {.audioTracks = 9,
                  .audioTrackInfo = {{.title = "English", .language = "eng"},
                                     {.language = "fr"},
                                     {},
                                     {.title = "   ", .language = " de "},
                                     {.title = "Bad\x01line\nend"},
                                     {.title = "Caf\xC3\xA9 \xFF\xFE!"},
                                     {.title = longTitle},
                                     {.title = "\t\n", .language = "und"}}});
    const Texts shown = texts();
    ASSERT_EQ(shown.size(), 9u) << "option i stands for track i, the ninth with no info at all";
    EXPECT_EQ(shown[0], "English");
    EXPECT_EQ(shown[1], "fr");
    EXPECT_EQ(shown[2], "Track 3");
    EXPECT_EQ(shown[3], "de") << "a blank title gives way to the language";
    EXPECT_EQ(shown[4], "Bad\uFFFDline\uFFFDend");
    // The two-byte é survives, while the stray bytes FF and FE, which can never occur in UTF-8,
    // become one replacement character each.
    EXPECT_EQ(shown[5], "Caf\u00E9 \uFFFD\uFFFD!");
    EXPECT_EQ(shown[6].substr(0, 4), "xxxx");
    EXPECT_TRUE(shown[6].ends_with("final")) << shown[6];
    EXPECT_EQ(shown[7], "Track 8") << "a blank title and an undetermined language";
    EXPECT_EQ(shown[8], "Track 9");
    // The limit is taken from the caption's real rectangle, and the texts are measured below at
    // the drop-down's own font size of 20. Both must change together if the drop-down does.
    const float width = tracks->captionLabel->uiRect()->rect().size().x;
    for (const std::string& text : shown) {
        // Text that is already fit to show passes through displayText() unchanged, so equality
        // proves that nothing was left to replace.
        EXPECT_EQ(displayText(text), text) << "valid UTF-8 without control characters";
        EXPECT_LE(engine::ui::textLayout(engine).measure(text, 20.0f), width) << text;
    }
    EXPECT_EQ(caption(), "English");
    EXPECT_TRUE(tracks->interactable());
}

// A silent film still gets one option, so the caption has something to say, but the drop-down is
// disabled and show() must not open it.
TEST_F(AudioTrackOptionsTest, AFilmWithoutSoundOffersNothingToChoose) {
    enter(kFilm, {.audioTracks = 0});
    EXPECT_EQ(texts(), Texts{"No audio"});
    EXPECT_EQ(caption(), "No audio");
    EXPECT_FALSE(tracks->interactable());
    tracks->show();
    EXPECT_FALSE(tracks->isExpanded());
}

TEST_F(AudioTrackOptionsTest, AFilmThatCannotPlayOffersNothingToChoose) {
    enter(kFilm, {.audioTracks = 2, .failure = "the file is damaged"});
    // Guards the test's premise: the film announces two tracks, so "No audio" below can only be
    // put down to the failure if the player really reports one.
    ASSERT_FALSE(player->error().empty());
    EXPECT_EQ(texts(), Texts{"No audio"});
    EXPECT_FALSE(tracks->interactable());
}

TEST_F(AudioTrackOptionsTest, ANewSourceClosesTheListAndIsListedOnceKnownKeepingTheTrack) {
    enter(kFilm,
          {.audioTracks = 3, .audioTrackInfo = {{.title = "One"}, {.title = "Two"}, {.title = "Three"}}});
    // Picks "Two", a choice other than the default, so that keeping the track can be told apart
    // from falling back to the first.
    tracks->setValue(1);
    tracks->show();
    ASSERT_TRUE(tracks->isExpanded());

    // The gallery hands over a film while the player is hidden: until it is opened, its tracks are
    // unknown and the old names must not be offered.
    const std::string next = "/videos/next.mkv";
    sim.media.addVideo(next, {.audioTracks = 2, .audioTrackInfo = {{.title = "Uno"}, {.title = "Dos"}}});
    screen->setActive(false);
    player->setSource(next);
    sim.step(kFrame);
    EXPECT_FALSE(tracks->isExpanded());
    EXPECT_FALSE(tracks->interactable());
    // The old names stay in the list while the new film is unopened. What keeps them from being
    // offered is that the list is closed and disabled.
    EXPECT_EQ(texts(), (Texts{"One", "Two", "Three"}));

    // Forgets the calls made so far, so a "stop" found below must come from the moment the new
    // film was opened.
    player->clearCalls();
    screen->setActive(true);
    sim.step(kFrame);
    EXPECT_EQ(texts(), (Texts{"Uno", "Dos"}));
    EXPECT_TRUE(tracks->interactable());
    // Index 1 exists among the new film's two tracks, so the choice is kept and only its name
    // changes, from "Two" to "Dos".
    EXPECT_EQ(tracks->value(), 1);
    EXPECT_EQ(caption(), "Dos");
    EXPECT_THAT(player->calls(), ::testing::Contains("stop")) << "the track change of a pick";
    EXPECT_TRUE(player->directAudioMute(0));
    EXPECT_FALSE(player->directAudioMute(1));
}

TEST_F(AudioTrackOptionsTest, AFilmWithFewerTracksFallsBackToItsFirstAndMakesItAudible) {
    enter(kFilm, {.audioTracks = 8});
    // Index 7 is the last of eight tracks and lies beyond the end of both films that follow.
    tracks->setValue(7);
    ASSERT_FALSE(player->directAudioMute(7));
    ASSERT_TRUE(player->directAudioMute(0));

    // The second film has no tracks at all, yet the value must still return to 0 and the first
    // track must be left unmuted.
    for (const auto& [film, count, expected] :
         {std::tuple{std::string("/videos/pair.mkv"), 2, Texts{"Track 1", "Track 2"}},
          std::tuple{std::string("/videos/silent.mkv"), 0, Texts{"No audio"}}}) {
        SCOPED_TRACE(film);
        // The count is deduced as int from the tuple, and braces do not allow a silent narrowing
        // to the 16-bit field, hence the cast.
        sim.media.addVideo(film, {.audioTracks = static_cast<std::uint16_t>(count)});
        switchTo(film);
        EXPECT_EQ(texts(), expected);
        EXPECT_EQ(tracks->value(), 0);
        EXPECT_EQ(caption(), expected.front());
        EXPECT_FALSE(player->directAudioMute(0)) << "the governed track is the first again";
        // Moves the choice off the first track again, so that the next film has a fallback to
        // make. Without it, the silent film would find the value already at 0.
        tracks->setValue(1);
    }
}

} // namespace
} // namespace app::test
