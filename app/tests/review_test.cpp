/*
 * Runs the review prompt against a simulated store and review service. Opening "Storage" creates
 * the behaviour, whose start check reads the "firsttime" marker on the disk: without it the marker
 * is written and nothing is asked, with it a flow is requested and, if that succeeds, launched.
 * The disk belongs to the fixture and outlives each run, so tests can play a first run, a later
 * visit or a restarted app.
 */
#include "engagement/review_system.hpp"
#include "scenes/engagement_parts.hpp"

#include "engine/engine.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace app {
namespace {

using platform::ReviewErrorCode;

constexpr float kFrame = 0.02f;
const std::string kShow = "Showing the review prompt";

// One run of the app: an engine on the lasting store `disk`, a screen holding the review behaviour and
// one without it.
struct AppRun {
    // Keeps the address of the disk, so the disk must outlive the run. The engine is declared
    // before the simulation because the simulation is built on it.
    explicit AppRun(platform::sim::SimStore& disk) : sim(engine, &disk) {
        engine.registerScene(
            "Storage", [this](engine::Engine& e) { review = &scenes::addReviewSystem(e, sim.services()); });
        engine.registerScene("Elsewhere", [](engine::Engine& e) { e.createObject("Nothing"); });
    }
    // Three frames are enough for the load, the start check and the answers to the request and the
    // launch.
    void open(const char* scene) {
        engine.load(scene);
        sim.run(3, kFrame);
    }
    const engine::Log& log() { return engine.log(); }

    engine::Engine engine;
    platform::sim::SimPlatform sim;
    ReviewSystem* review = nullptr;
};

class Review : public ::testing::Test {
protected:
    // A run whose first-run marker is already set, as after the first creation on this install.
    std::unique_ptr<AppRun> seasonedRun() {
        // The marker must be on the disk before the scene opens, as the start check looks for it
        // then.
        disk.setFloat("firsttime", 0.0f);
        return std::make_unique<AppRun>(disk);
    }
    platform::sim::SimStore disk;
};

TEST_F(Review, FirstCreationOnlyLeavesTheMarkerLaterOnesAskInThisRunAndTheNext) {
    {
        AppRun run(disk);
        run.open("Storage");
        EXPECT_TRUE(disk.hasKey("firsttime"));
        // The fallback of -1 differs from the expected 0, so a missing value cannot pass as a
        // stored one.
        EXPECT_EQ(disk.getFloat("firsttime", -1.0f), 0.0f);
        EXPECT_EQ(run.sim.review.requests(), 0);
        EXPECT_FALSE(run.log().contains(kShow));

        // Leaving and returning creates the behaviour again within the same run, and this time it
        // finds the marker.
        run.open("Elsewhere");
        run.open("Storage");
        EXPECT_TRUE(run.log().contains(kShow));
        EXPECT_EQ(run.sim.review.requests(), 1);
        EXPECT_EQ(run.sim.review.launches(), 1);
        EXPECT_TRUE(run.log().contains("NoError"));
        disk.save(); // the app closes
    }
    // A new engine on the same disk stands for the next start of the app; only the stored marker
    // carries over.
    AppRun next(disk);
    next.open("Storage");
    EXPECT_TRUE(next.log().contains(kShow));
    EXPECT_EQ(next.sim.review.requests(), 1);
}

TEST_F(Review, ARequestErrorIsLoggedByNameAndNothingIsLaunched) {
    // A launch error is scripted as the request's answer too: whatever the error, the flow must
    // stop before launching.
    for (ReviewErrorCode code : {ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::ErrorLaunchingFlow,
                                 ReviewErrorCode::StoreAppNotFound}) {
        const std::string name(platform::reviewErrorName(code));
        SCOPED_TRACE(name);
        // A fresh run for each code starts the counters and the log from zero.
        auto run = seasonedRun();
        run->sim.review.scriptRequest(code);
        run->open("Storage");
        EXPECT_TRUE(run->log().contains(name, engine::LogLevel::Information));
        EXPECT_EQ(run->sim.review.launches(), 0);
        EXPECT_TRUE(disk.hasKey("firsttime"));
    }
}

TEST_F(Review, ALaunchErrorIsLoggedAtErrorLevelSuccessAtInformation) {
    for (ReviewErrorCode code : {ReviewErrorCode::NoError, ReviewErrorCode::ErrorRequestingFlow,
                                 ReviewErrorCode::ErrorLaunchingFlow, ReviewErrorCode::StoreAppNotFound}) {
        const std::string name(platform::reviewErrorName(code));
        SCOPED_TRACE(name);
        auto run = seasonedRun();
        run->sim.review.scriptLaunch(code);
        run->open("Storage");
        ASSERT_EQ(run->sim.review.launches(), 1);
        EXPECT_EQ(run->sim.review.badLaunches(), 0) << "launched with the token of the request";
        // A failed launch is logged as an error, while the failed requests in the test above are
        // logged as information.
        const auto level =
            code == ReviewErrorCode::NoError ? engine::LogLevel::Information : engine::LogLevel::Error;
        // The result must be the last line logged, so nothing may be written after the flow ends.
        EXPECT_EQ(run->log().lines().back().text, name);
        EXPECT_EQ(run->log().lines().back().level, level);
    }
}

TEST_F(Review, AFlowEndsSilentlyWhenItsScreenIsLeftWhileItWaits) {
    auto run = seasonedRun();
    run->engine.load("Storage");
    run->sim.step(kFrame); // the start check asks for the flow
    ASSERT_EQ(run->sim.review.requests(), 1);
    // The request has been made but not yet followed by a launch. Leaving now must drop the rest
    // of the flow, including its log line.
    run->engine.load("Elsewhere");
    run->sim.run(3, kFrame);
    EXPECT_EQ(run->sim.review.launches(), 0);
    EXPECT_FALSE(run->log().contains("NoError"));
}

TEST_F(Review, ABoundControlRunsAFlowEvenOnTheFirstRun) {
    AppRun run(disk);
    run.open("Storage");
    ASSERT_EQ(run.sim.review.requests(), 0);
    // Called directly, the flow skips the marker check that kept the start of this first run
    // quiet.
    run.review->showReview();
    run.sim.run(3, kFrame);
    EXPECT_EQ(run.sim.review.requests(), 1);
    EXPECT_EQ(run.sim.review.launches(), 1);
    EXPECT_EQ(run.sim.review.clientsCreated(), 1) << "one client serves every flow of the behaviour";
}

} // namespace
} // namespace app
