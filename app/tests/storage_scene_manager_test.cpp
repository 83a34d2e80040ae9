/*
 * Drives the storage screen through its buttons on the simulated platform and checks what a pick
 * leaves in the evening, the log, the layout's offset and the active scene. A test opens the
 * screen, queues an answer or a cancellation on the gallery or the file picker, clicks, and runs
 * frames until the delay, the answer and the slide are over. newLogLines() returns what was
 * written since its last call, so tests that compare log lines drain it before the click. The
 * evening outlasts scene loads, which is how one pass can affect the next.
 */
#include "storage_test_support.hpp"

#include "engine/audio.hpp"
#include "platform/pickers.hpp"

#include <gmock/gmock.h>

#include <optional>

namespace app::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Paths = std::vector<std::string>;
using platform::PermissionState;

// run() turns this into 75 frames of 0.02 s. The slide must have ended by then, since tests
// compare the offset with -1080 itself.
constexpr float kPickAndSlide = 1.5f; // the picker's delay, its answer and the whole slide

TEST_F(StorageScreenTest, VideoPickOpensTheGalleryAfterHalfASecondThenStoresLogsAndSlides) {
    // Set beforehand to show that a pick leaves the chosen film alone; it comes back as the last
    // logged line, after the three picked paths.
    evening(engine).videoPath = "/videos/chosen-earlier.mp4";
    openScreen();
    sim.gallery.answerNext({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"});
    const auto* sound = engine.find("PickSound")->getComponent<engine::AudioSource>();
    newLogLines();

    press("SelectVideosButton");
    // 23 frames reach 0.46 s and the next three 0.52 s, so the picker has to open between the two
    // checks, neither of which stands on the half second itself.
    run(0.46f);
    EXPECT_THAT(sim.gallery.picks(), IsEmpty());
    EXPECT_EQ(sound->playCount(), 0u);
    run(0.06f);
    ASSERT_EQ(sim.gallery.picks().size(), 1u);
    EXPECT_EQ(sim.gallery.picks()[0].title, "Select any 2 videos");
    EXPECT_EQ(sim.gallery.picks()[0].mimeType, "video/*");
    EXPECT_EQ(sound->playCount(), 1u);

    run(kPickAndSlide);
    // Three videos despite the title: all kept, in the picker's order.
    EXPECT_EQ(evening(engine).videoPaths, (Paths{"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"}));
    EXPECT_EQ(evening(engine).videoPath, "/videos/chosen-earlier.mp4");
    EXPECT_THAT(newLogLines(),
                ElementsAre("Permission result: Granted", "Videos picked", "Picked video paths:",
                            "/v/a.mp4", "/v/b.mp4", "/v/c.mp4", "/videos/chosen-earlier.mp4"));
    EXPECT_FLOAT_EQ(layoutOffset(), -1080.0f);
    EXPECT_EQ(engine.activeSceneName(), scenes::kStorageAccess);
}

// The subtitle step lists what the last stored pick holds; a cancelled pick keeps the rows.
TEST_F(StorageScreenTest, TheSubtitleStepListsTheVideosOfTheLastStoredPick) {
    openScreen();
    // Counts the rows a viewer would see. Destroyed rows are left out explicitly, in case rows of
    // the previous pick still hang under Content when the count is taken.
    const auto rows = [&] {
        std::size_t shown = 0;
        for (engine::Transform* row : engine.find("Content")->transform().children())
            shown += !row->object().destroyed() && row->object().isActive();
        return shown;
    };
    EXPECT_EQ(rows(), 0u);

    sim.gallery.answerNext({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_EQ(rows(), 3u);
    EXPECT_EQ(engine.find("Loading"), nullptr);

    // press() clicks the button object directly, so a second video pick works although the layout
    // has slid on. One row afterwards, not four, shows that the new pick replaces the rows.
    sim.gallery.answerNext({"/v/d.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_EQ(rows(), 1u);

    sim.gallery.cancelNext();
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_EQ(rows(), 1u);
}

// With no film chosen yet, the line for it is still written, as an empty string: one picked path
// makes five lines, not four.
TEST_F(StorageScreenTest, VideoPickBeforeAnyChoiceLogsAnEmptyChosenPath) {
    openScreen();
    sim.gallery.answerNext({"/v/a.mp4"});
    newLogLines();
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_THAT(newLogLines(), ElementsAre("Permission result: Granted", "Videos picked",
                                           "Picked video paths:", "/v/a.mp4", ""));
}

// Cancelled differs from empty: here the earlier list survives and the layout stays at 0, while
// the empty pick of the next test is stored and moves on.
TEST_F(StorageScreenTest, CancelledVideoPickKeepsTheEarlierVideosAndTheStep) {
    evening(engine).videoPaths = Paths{"/v/earlier.mp4"};
    openScreen();
    sim.gallery.cancelNext();
    newLogLines();

    press("SelectVideosButton");
    run(3.0f); // past the slide and past any advertisement delay
    EXPECT_EQ(evening(engine).videoPaths, Paths{"/v/earlier.mp4"});
    EXPECT_THAT(newLogLines(), ElementsAre("Permission result: Granted", "No videos picked"));
    EXPECT_FLOAT_EQ(layoutOffset(), 0.0f);
    EXPECT_EQ(sim.ads.interstitials().size(), 1u); // only the one loaded with the screen
}

TEST_F(StorageScreenTest, EmptyVideoPickIsStoredAndStillMovesOn) {
    openScreen();
    sim.gallery.answerNext({});
    press("SelectVideosButton");
    run(3.0f);
    ASSERT_TRUE(evening(engine).videoPaths.has_value());
    EXPECT_THAT(*evening(engine).videoPaths, IsEmpty());
    EXPECT_FLOAT_EQ(layoutOffset(), -1080.0f);
    EXPECT_EQ(logCount("Trying to show the interstitial ad"), 1);
}

TEST_F(StorageScreenTest, SubtitlePickOffersOnlySubRipAndOutcomesDecideTheScene) {
    // An answer of nullopt stands for a cancelled picker, an empty list for one confirmed without
    // files. The log must match in full, so an extra line fails the case.
    struct Case {
        const char* name;
        std::optional<Paths> answer;
        std::optional<Paths> subPathsAfter;
        std::string_view scene;
        std::vector<std::string> log;
    };
    const std::optional<Paths> earlier = Paths{"/subs/earlier.srt"};
    const Case cases[] = {
        {"two files, in the picker's order",
         Paths{"/s/b.srt", "/s/a.srt"},
         Paths{"/s/b.srt", "/s/a.srt"},
         scenes::kMovieSelection,
         {"Permission result: Granted"}},
        {"no file", Paths{}, Paths{}, scenes::kMovieSelection, {"Permission result: Granted"}},
        {"cancelled",
         std::nullopt,
         earlier,
         scenes::kStorageAccess,
         {"Permission result: Granted", "Operation cancelled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        evening(engine).subPaths = earlier;
        openScreen();
        if (c.answer)
            sim.filePicker.answerNext(*c.answer);
        else
            sim.filePicker.cancelNext();
        newLogLines();

        // picks() keeps growing from case to case, so the new pick is told by the count: unchanged
        // after 23 frames, one higher after 28, which is 0.56 s.
        const std::size_t picksBefore = sim.filePicker.picks().size();
        press("SelectSubsButton");
        run(0.46f);
        EXPECT_EQ(sim.filePicker.picks().size(), picksBefore);
        run(0.1f);
        ASSERT_EQ(sim.filePicker.picks().size(), picksBefore + 1);
        EXPECT_EQ(sim.filePicker.picks().back().allowedTypes,
                  Paths{sim.filePicker.fileTypeForExtension("srt")});
        run(kFrame);

        EXPECT_EQ(evening(engine).subPaths, c.subPathsAfter);
        EXPECT_EQ(engine.activeSceneName(), c.scene);
        EXPECT_EQ(newLogLines(), c.log);
        // Subtitles picked without any video pick are accepted; the videos stay none.
        EXPECT_FALSE(evening(engine).videoPaths.has_value());
        if (c.scene == scenes::kStorageAccess) {
            EXPECT_FLOAT_EQ(layoutOffset(), 0.0f);
        }
    }
}

TEST_F(StorageScreenTest, SkipBeforeAnyPickLeavesBothPicksNone) {
    openScreen();
    press("SkipButton");
    sim.step(kFrame); // loads at the end of the frame of the click
    EXPECT_EQ(engine.activeSceneName(), scenes::kMovieSelection);
    EXPECT_FALSE(evening(engine).videoPaths.has_value());
    EXPECT_FALSE(evening(engine).subPaths.has_value());
}

TEST_F(StorageScreenTest, SubtitlesFromAnEarlierPassSurviveALaterSkip) {
    // First pass: videos, then subtitles, on to the selection screen.
    openScreen();
    sim.gallery.answerNext({"/v/a.mp4"});
    sim.filePicker.answerNext({"/s/a.srt"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    press("SelectSubsButton");
    run(kPickAndSlide);
    ASSERT_EQ(engine.activeSceneName(), scenes::kMovieSelection);

    // Second pass, after an exit from the theatre: other videos, then skip.
    openScreen();
    EXPECT_FLOAT_EQ(layoutOffset(), 0.0f); // a fresh screen starts on the video step
    sim.gallery.answerNext({"/v/b.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    press("SkipButton");
    sim.step(kFrame);
    EXPECT_EQ(engine.activeSceneName(), scenes::kMovieSelection);
    EXPECT_EQ(evening(engine).videoPaths, Paths{"/v/b.mp4"});
    EXPECT_EQ(evening(engine).subPaths, Paths{"/s/a.srt"});
}

// Hit-tests fixed screen pixels, so it would notice a layout whose offset changes while its touch
// areas stay behind. The video button's pixel falls on Skip once the subtitle step shows.
TEST_F(StorageScreenTest, BackAndForthBetweenTheStepsMovesTheControlsUnderTheFinger) {
    openScreen();
    // Centres of the video button, and of the subtitle button once the subtitle step shows.
    const engine::Vec2 videoButton{540.0f, 560.0f};
    const engine::Vec2 subsButton{540.0f, 740.0f};
    EXPECT_EQ(controlAt(videoButton), "SelectVideosButton");
    EXPECT_EQ(controlAt(subsButton), "");

    sim.gallery.answerNext({"/v/a.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_FLOAT_EQ(layoutOffset(), -1080.0f);
    EXPECT_EQ(controlAt(subsButton), "SelectSubsButton");
    EXPECT_EQ(controlAt(videoButton), "SkipButton");

    press("BackButton");
    // 15 frames into the slide back the offset must lie strictly between the two steps, which
    // proves that the layout travels and does not jump.
    run(0.3f);
    const float midway = layoutOffset();
    EXPECT_LT(midway, 0.0f);
    EXPECT_GT(midway, -1080.0f);
    run(kPickAndSlide);
    EXPECT_FLOAT_EQ(layoutOffset(), 0.0f);
    EXPECT_EQ(controlAt(videoButton), "SelectVideosButton");

    sim.gallery.answerNext({"/v/b.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_FLOAT_EQ(layoutOffset(), -1080.0f);
    EXPECT_EQ(evening(engine).videoPaths, Paths{"/v/b.mp4"});
}

TEST_F(StorageScreenTest, PermissionStateIsLoggedAndTheAnswerHandledWhateverItIs) {
    struct Case {
        PermissionState state;
        const char* line;
    };
    const Case cases[] = {{PermissionState::Denied, "Permission result: Denied"},
                          {PermissionState::Granted, "Permission result: Granted"},
                          {PermissionState::ShouldAsk, "Permission result: ShouldAsk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        evening(engine).videoPaths.reset(); // so that each case's pick has to store its own
        openScreen();
        // Set after the screen has opened, so the logged state must be the one read at the pick,
        // not one kept from the opening.
        sim.gallery.setPermission(c.state);
        sim.filePicker.setPermission(c.state);
        sim.gallery.answerNext({"/v/a.mp4"});
        sim.filePicker.cancelNext();
        newLogLines();

        press("SelectVideosButton");
        run(kPickAndSlide);
        // This call also drains the rest of the video pick's lines, so the comparison further down
        // sees the subtitle pick's two lines alone.
        EXPECT_EQ(newLogLines().front(), c.line);
        EXPECT_EQ(evening(engine).videoPaths, Paths{"/v/a.mp4"});

        press("SelectSubsButton");
        run(0.6f);
        EXPECT_THAT(newLogLines(), ElementsAre(c.line, "Operation cancelled"));
    }
}

// No answer is queued, so both picks stay open until answer() is called. The clicks lie 0.1 s
// apart and 0.6 s follows the second, enough for both half-second delays. The second answer then
// overwrites the first.
TEST_F(StorageScreenTest, PressingTwiceOpensTwoPicksAndBothAnswersCount) {
    openScreen();
    press("SelectVideosButton");
    run(0.1f);
    press("SelectVideosButton");
    run(0.6f);
    EXPECT_EQ(sim.gallery.openPicks(), 2u);
    sim.gallery.answer({"/v/first.mp4"});
    sim.gallery.answer({"/v/second.mp4"});
    run(kFrame);
    EXPECT_EQ(evening(engine).videoPaths, Paths{"/v/second.mp4"});
    EXPECT_EQ(logCount("Picked video paths:"), 2);
}

// Both picks must be open before Skip, or the late answers would have nothing to reach. The 3 s
// afterwards leave time for a delayed store, slide or advertisement to show itself.
TEST_F(StorageScreenTest, AnswerArrivingAfterTheScreenIsGoneChangesNothing) {
    openScreen();
    press("SelectVideosButton");
    press("SelectSubsButton");
    run(0.6f);
    ASSERT_EQ(sim.gallery.openPicks(), 1u);
    ASSERT_EQ(sim.filePicker.openPicks(), 1u);
    press("SkipButton");
    sim.step(kFrame);
    ASSERT_EQ(engine.activeSceneName(), scenes::kMovieSelection);

    sim.gallery.answer({"/v/late.mp4"});
    sim.filePicker.answer({"/s/late.srt"});
    run(3.0f);
    EXPECT_FALSE(evening(engine).videoPaths.has_value());
    EXPECT_FALSE(evening(engine).subPaths.has_value());
    EXPECT_EQ(engine.activeSceneName(), scenes::kMovieSelection);
    EXPECT_EQ(logCount("Trying to show the interstitial ad"), 0);
}

TEST_F(StorageScreenTest, HoldsTheDisplayInPortraitEveryFrame) {
    sim.device.setOrientation(platform::Orientation::Landscape);
    // This step lets the landscape request take effect. Without the assertion after it, a display
    // that was in portrait from the start would pass as well.
    sim.step(kFrame);
    ASSERT_EQ(sim.device.orientation(), platform::Orientation::Landscape);
    openScreen();
    sim.step(kFrame);
    EXPECT_EQ(sim.device.orientation(), platform::Orientation::Portrait);

    // Turned away by something else while the screen shows: back to portrait by the next frame.
    sim.device.setOrientation(platform::Orientation::Landscape);
    sim.device.turnDisplay();
    sim.step(kFrame);
    sim.step(kFrame);
    EXPECT_EQ(sim.device.orientation(), platform::Orientation::Portrait);
}

} // namespace
} // namespace app::test
