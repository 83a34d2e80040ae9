/*
 * Drives the storage screen against simulated gallery and advertisement services and checks when
 * interstitials are requested, shown and logged. A test opens the screen, may press the pick
 * button, and then advances simulated time with run(). The results are read from the log and from
 * the list of interstitials created so far, in which an entry stays after it has been shown or
 * replaced.
 */
#include "storage_test_support.hpp"

#include <gmock/gmock.h>

namespace app::test {
namespace {

using ::testing::ElementsAre;
using State = platform::sim::SimInterstitial::State;

class AdManagerTest : public StorageScreenTest {
protected:
    /// A successful video pick: the gallery opens after half a second and answers at the next pump.
    void pickVideos() {
        // The answer is queued before the press, so it is ready when the gallery asks for one.
        sim.gallery.answerNext({"/v/a.mp4"});
        press("SelectVideosButton");
    }

    const std::vector<std::shared_ptr<platform::sim::SimInterstitial>>& ads() const {
        return sim.ads.interstitials();
    }
};

TEST_F(AdManagerTest, ScreenStartInitialisesTheServiceAndLoadsOneForTheConfiguredUnit) {
    openScreen();
    EXPECT_EQ(sim.ads.initializeCalls(), 1);
    ASSERT_EQ(ads().size(), 1u);
    EXPECT_EQ(ads()[0]->adUnitId(), "test-interstitial-unit");
    EXPECT_EQ(ads()[0]->loadCalls(), 1);

    // Every creation of the screen starts over.
    openScreen();
    // The counts run on across both openings: one initialisation and one interstitial for each.
    EXPECT_EQ(sim.ads.initializeCalls(), 2);
    EXPECT_EQ(ads().size(), 2u);
}

TEST_F(AdManagerTest, ShowsTheLoadedInterstitialTwoSecondsAfterAPickThenLoadsTheNext) {
    openScreen();
    pickVideos();
    // The answer arrives shortly after 0.5 s, which puts the show near 2.5 s. The checks below
    // fall on both sides of it, at 2.44 s and 2.54 s.
    run(0.54f); // the pick has been answered
    ASSERT_TRUE(evening(engine).videoPaths.has_value());
    // Drops the lines logged so far, so that the exact comparison below sees only those of the
    // show.
    newLogLines();
    run(1.9f);
    EXPECT_EQ(logCount("Trying to show the interstitial ad"), 0);
    run(0.1f);
    EXPECT_THAT(newLogLines(), ElementsAre("Trying to show the interstitial ad", "Showing the interstitial ad"));
    EXPECT_EQ(sim.ads.shown(), 1);
    ASSERT_EQ(ads().size(), 2u);
    EXPECT_EQ(ads()[0]->state(), State::Showing);
    EXPECT_EQ(ads()[1]->adUnitId(), "test-interstitial-unit");
    EXPECT_EQ(ads()[1]->loadCalls(), 1);

    // Closing it only logs; it asks for nothing new.
    sim.ads.closeShown();
    run(0.1f);
    EXPECT_THAT(newLogLines(), ElementsAre("The interstitial ad closed"));
    EXPECT_EQ(ads().size(), 2u);
}

TEST_F(AdManagerTest, TwoQuickPicksShowOnceThenFindTheNextStillLoading) {
    openScreen();
    sim.ads.setLoadDelay(1.0f); // the first one has loaded long before the shows; the next ones will not
    // Longer than the load delay, so the first interstitial is ready before the picks.
    run(1.1f);
    ASSERT_TRUE(ads()[0]->isLoaded());
    pickVideos();
    run(0.1f);
    pickVideos();
    run(0.6f);
    newLogLines();

    // The picks are 0.1 s apart, so their shows are too. The second comes while the replacement
    // requested by the first still has most of its 1 s load ahead.
    run(2.0f);
    EXPECT_THAT(newLogLines(), ElementsAre("Trying to show the interstitial ad", "Showing the interstitial ad",
                                           "Trying to show the interstitial ad", "The interstitial ad is not loaded"));
    EXPECT_EQ(sim.ads.shown(), 1);
    // One from the screen start and one after each of the two attempts, the failed one included.
    ASSERT_EQ(ads().size(), 3u);
    EXPECT_EQ(ads()[1]->state(), State::Loading); // replaced while loading
    EXPECT_EQ(ads()[2]->state(), State::Loading);
}

TEST_F(AdManagerTest, FailedLoadsAreLoggedOnceEachAndNeverRetriedOnTheirOwn) {
    sim.ads.failLoads("No network");
    const std::string failure = "The advertisement failed to load: No network";
    openScreen();
    run(5.0f);
    EXPECT_EQ(logCount(failure), 1);
    EXPECT_EQ(ads().size(), 1u);

    pickVideos();
    run(3.0f);
    EXPECT_EQ(logCount("The interstitial ad is not loaded"), 1);
    EXPECT_EQ(logCount("Showing the interstitial ad"), 0);
    // The attempt found nothing to show but still requested another interstitial, whose own
    // failure is the second one logged.
    EXPECT_EQ(ads().size(), 2u);
    EXPECT_EQ(logCount(failure), 2);
    EXPECT_EQ(sim.ads.shown(), 0);
}

TEST_F(AdManagerTest, LeavingWithinTheDelayEndsTheShowWithoutANewRequest) {
    openScreen();
    pickVideos();
    // About one second into the two-second delay; the 3 s after the press would cover the rest of
    // it.
    run(1.5f);
    press("SkipButton");
    run(3.0f);
    EXPECT_EQ(engine.activeSceneName(), scenes::kMovieSelection);
    EXPECT_EQ(logCount("Trying to show the interstitial ad"), 0);
    EXPECT_EQ(sim.ads.shown(), 0);
    EXPECT_EQ(ads().size(), 1u);
}

TEST_F(AdManagerTest, AShownInterstitialStillLogsItsCloseAfterTheScreenIsGone) {
    openScreen();
    pickVideos();
    run(3.0f);
    ASSERT_EQ(sim.ads.shown(), 1);
    press("SkipButton");
    run(0.1f);
    ASSERT_EQ(engine.activeSceneName(), scenes::kMovieSelection);

    // The scene has already changed, so the close must be logged without relying on the screen's
    // objects.
    sim.ads.closeShown();
    run(0.1f);
    EXPECT_EQ(logCount("The interstitial ad closed"), 1);
}

} // namespace
} // namespace app::test
