/*
 * Drives the simulated ads, review, VR, device, link and store services through the interfaces app
 * code uses, and steers and inspects them through `sim`. A typical test scripts an answer, makes
 * the call, steps the engine and then checks, because completions arrive at a later pump rather
 * than inside the call. AdFixture and VrFixture add shared set-up to SimFixture, and ReviewFlow
 * awaits a review the way a behaviour would. Tests build their own engine, so scripted answers and
 * counters start fresh. The last tests cover the store across two engines and the order of the
 * main-thread queue.
 */
#include "probe.hpp"

#include "engine/camera.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ReviewErrorCode;
using platform::sim::SimInterstitial;
using platform_test::SimFixture;

namespace {

// At 0.1 s a step, step counts read as tenths of a second: run(95, kDt) is 9.5 s.
constexpr float kDt = SimFixture::kDt;

// Loads one interstitial the way the app does: the handlers are attached after load() started.
struct AdFixture : SimFixture {
    // Collects messages from every ad requested through this fixture, in order of arrival, so a
    // repeated or stray failure shows up as an extra entry.
    std::vector<std::string> failures;
    int closes = 0;

    // Listeners go on after load(), so a failure raised inside load() would be missed; the
    // deferred completion is what makes this order work. They capture `this`, so the fixture has
    // to be alive when the events are delivered.
    std::shared_ptr<platform::Interstitial> request() {
        auto ad = services.ads.createInterstitial("unit-from-settings");
        ad->load(platform::AdRequest{});
        ad->loadFailed().addListener([this](const std::string& message) { failures.push_back(message); });
        ad->closed().addListener([this] { ++closes; });
        return ad;
    }
};

TEST(SimAds, LoadSucceedsOnALaterFrame) {
    AdFixture f;
    bool initialised = false;
    // The callback writes to a local by reference. It is deferred like the load, and the one step
    // below delivers both.
    f.services.ads.initialize([&] { initialised = true; });
    auto ad = f.request();
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(ad->isLoaded()) << "a load never finishes inside load()";
    f.sim.step(kDt);
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_TRUE(f.failures.empty());
    EXPECT_EQ(f.sim.ads.interstitials().at(0)->adUnitId(), "unit-from-settings");
}

TEST(SimAds, FailedLoadRaisesItsMessageToHandlersAttachedAfterTheLoadStarted) {
    AdFixture f;
    // Set before the request so that the load started next takes this outcome.
    f.sim.ads.failLoads("Network error");
    auto ad = f.request();
    f.sim.step(kDt);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(f.failures, (std::vector<std::string>{"Network error"}));
    ad->show();
    EXPECT_EQ(f.sim.ads.shown(), 0) << "a failed interstitial cannot show";
    // Three more frames give a retry time to fail again, which would add a second message.
    f.sim.run(3, kDt);
    EXPECT_EQ(f.failures.size(), 1u) << "no retry";
}

// Covers an app that drops its handle while the ad is on screen: the ad has to stay alive without
// it, or the close would reach nobody.
TEST(SimAds, ShownInterstitialOutlivesItsHandleAndRaisesClosed) {
    AdFixture f;
    auto ad = f.request();
    f.sim.step(kDt);
    ad->show();
    EXPECT_EQ(f.sim.ads.shown(), 1);
    EXPECT_EQ(f.sim.ads.interstitials().at(0)->state(), SimInterstitial::State::Showing);

    // The app replaces its handle with a fresh request while the first is on screen.
    ad = f.request();
    // `ad` is the second interstitial by now, so the close concerns the first, which the test no
    // longer holds.
    f.sim.ads.closeShown();
    EXPECT_EQ(f.closes, 0) << "closed is delivered at the next pump";
    f.sim.step(kDt);
    EXPECT_EQ(f.closes, 1);
    // The second load was requested before this step and completes in it, although the first ad
    // was still showing at the time of the request.
    EXPECT_TRUE(ad->isLoaded());
}

TEST(SimAds, HeldAndDelayedLoadsAreStillLoadingWhenAShowIsTried) {
    AdFixture f;
    f.sim.ads.holdLoads();
    auto held = f.request();
    // Ten frames are 1 s, ample for an ordinary load, which takes one step; a held load waits for
    // finishPendingLoads() instead.
    f.sim.run(10, kDt);
    EXPECT_FALSE(held->isLoaded());
    held->show();
    EXPECT_EQ(f.sim.ads.shown(), 0) << "show while loading is ignored";
    f.sim.ads.finishPendingLoads(false, "Timeout");
    f.sim.step(kDt);
    EXPECT_EQ(f.failures, (std::vector<std::string>{"Timeout"}));

    // Ends the hold, so the next load completes by itself once its delay has passed.
    f.sim.ads.succeedLoads();
    f.sim.ads.setLoadDelay(1.0f);
    auto delayed = f.request();
    // 0.9 s of the 1 s delay has passed here, and 1.1 s after the next run. The check skips the
    // tenth step, where rounding of the float steps could decide the frame.
    f.sim.run(9, kDt);
    EXPECT_FALSE(delayed->isLoaded());
    f.sim.run(2, kDt);
    EXPECT_TRUE(delayed->isLoaded());
}

// The review flow as a behaviour runs it: request, then launch, each awaited in a sequence.
class ReviewFlow : public engine::Behaviour {
public:
    // Must be set before the first step, since onStart() dereferences it. Setting it after
    // addComponent() is early enough.
    platform::ReviewService* service = nullptr;
    // One entry per stage that came back, so its length tells how far the flow got: one after a
    // failed request, two once a launch has answered.
    std::vector<std::string> outcome;

protected:
    // The client is a member rather than a local because the sequence goes on using it after
    // onStart() has returned.
    void onStart() override {
        m_client = service->createClient();
        startSequence(flow());
    }

private:
    engine::Sequence flow() {
        const platform::ReviewRequest request = co_await m_client->requestReviewFlow();
        outcome.push_back("request " + std::string(platform::reviewErrorName(request.error)));
        // Stops before `info` is dereferenced, so a failed request leads to no launch and leaves a
        // single entry.
        if (request.error != ReviewErrorCode::NoError)
            co_return;
        // `request` lives in the coroutine's frame, so the token it holds stays valid while the
        // launch is awaited.
        const ReviewErrorCode launch = co_await m_client->launchReviewFlow(*request.info);
        outcome.push_back("launch " + std::string(platform::reviewErrorName(launch)));
    }
    std::unique_ptr<platform::ReviewClient> m_client;
};

// Runs the flow against scripted answers. An empty list scripts nothing, and the sim then answers
// NoError, as the first row expects for both stages.
TEST(SimReview, EachErrorCodeReachesTheFlowByName) {
    struct Case {
        std::vector<ReviewErrorCode> requests;
        std::vector<ReviewErrorCode> launches;
        std::vector<std::string> outcome;
    };
    const Case cases[] = {
        {{}, {}, {"request NoError", "launch NoError"}},
        {{ReviewErrorCode::ErrorRequestingFlow}, {}, {"request ErrorRequestingFlow"}},
        {{ReviewErrorCode::StoreAppNotFound}, {}, {"request StoreAppNotFound"}},
        {{}, {ReviewErrorCode::ErrorLaunchingFlow}, {"request NoError", "launch ErrorLaunchingFlow"}},
        {{}, {ReviewErrorCode::StoreAppNotFound}, {"request NoError", "launch StoreAppNotFound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome.back());
        // A new fixture per case keeps leftover scripted codes and launch counts out of the next
        // one.
        SimFixture f;
        for (auto code : c.requests)
            f.sim.review.scriptRequest(code);
        for (auto code : c.launches)
            f.sim.review.scriptLaunch(code);
        auto& flow = f.engine.createObject("review").addComponent<ReviewFlow>();
        flow.service = &f.services.review;
        // The first step runs onStart(), which sends the request; its answer comes later, so
        // nothing is recorded yet.
        f.sim.step(kDt);
        EXPECT_TRUE(flow.outcome.empty()) << "the request completes on a later frame";
        f.sim.run(3, kDt);
        EXPECT_EQ(flow.outcome, c.outcome);
        // Two entries mean a launch was made, even one scripted to fail: "request NoError",
        // "launch ErrorLaunchingFlow" still counts as 1 launch.
        EXPECT_EQ(f.sim.review.launches(), c.outcome.size() == 2 ? 1 : 0);
        // Scripted failures are not bad launches; those are launches with a token the client may
        // not use.
        EXPECT_EQ(f.sim.review.badLaunches(), 0);
    }
}

TEST(SimReview, FlowOfADestroyedBehaviourEndsQuietly) {
    SimFixture f;
    auto& object = f.engine.createObject("review");
    auto& flow = object.addComponent<ReviewFlow>();
    flow.service = &f.services.review;
    // Leaves the flow suspended on its request, the state in which the object is then destroyed.
    f.sim.step(kDt);
    f.engine.destroy(object);
    f.sim.run(3, kDt); // the completion arrives for a sequence that is gone
    // The checks ask the engine and the sim, because `flow` refers to a component that was
    // destroyed with its object.
    EXPECT_EQ(f.engine.runningSequences(), 0u);
    EXPECT_EQ(f.sim.review.launches(), 0);
}

TEST(SimReview, ATokenLaunchesOnceAndOnlyFromItsClient) {
    SimFixture f;
    auto first = f.services.review.createClient();
    auto second = f.services.review.createClient();
    auto request = first->requestReviewFlow();
    // No behaviour takes part here, so delivering completions with pump() is enough and the engine
    // need not step.
    f.sim.pump();
    // Has to stop the test on failure, since the next line reads the result and dereferences its
    // info.
    ASSERT_TRUE(request.done());
    const platform::ReviewInfo info = *request.result().info;
    // The stranger goes first, while the token is unused, so its refusal is due to the wrong
    // client. The refusal does not spend the token either: the launch after it succeeds.
    auto stranger = second->launchReviewFlow(info);
    auto launch = first->launchReviewFlow(info);
    auto again = first->launchReviewFlow(info);
    f.sim.pump();
    EXPECT_EQ(stranger.result(), ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(launch.result(), ReviewErrorCode::NoError);
    EXPECT_EQ(again.result(), ReviewErrorCode::ErrorLaunchingFlow);
    // The stranger's launch and the repeated one; the valid launch is not counted.
    EXPECT_EQ(f.sim.review.badLaunches(), 2);
}

// A VR scene: a rig with the view camera, its head pose driver, and the VR mode component.
struct VrFixture : SimFixture {
    // Members initialise in declaration order, which matters here: `head` takes `rig` as its
    // parent, and `pose` is attached to `head`.
    engine::Object& rig = engine.createObject("VrPlayer");
    engine::Object& head = engine.createObject({.name = "Head", .tag = "ViewCamera", .parent = &rig});
    platform::HeadPoseDriver& pose = services.vr.addHeadPoseDriver(head);
    platform::VrMode* mode = nullptr;

    // The camera is added before the VR mode, so the rig is complete when the mode joins it.
    VrFixture() {
        head.addComponent<engine::Camera>();
        mode = &services.vr.addVrMode(rig);
    }
};

TEST(SimVr, VrModeHoldsLandscapeKeepsAwakeAndStartsTheRuntimeOnceTheDisplayTurned) {
    VrFixture f;
    EXPECT_EQ(f.services.device.orientation(), platform::Orientation::Portrait);
    // This frame only asks for landscape. The display turns later, so the runtime has to wait for
    // the next step.
    f.sim.step(kDt);
    EXPECT_TRUE(f.services.device.keepAwake());
    EXPECT_EQ(f.sim.device.requestedOrientation(), platform::Orientation::Landscape);
    EXPECT_FALSE(f.services.vr.isRunning()) << "the display is still portrait in the frame that asked";
    f.sim.step(kDt);
    EXPECT_EQ(f.services.device.orientation(), platform::Orientation::Landscape);
    EXPECT_TRUE(f.services.vr.isInitialized());
    EXPECT_TRUE(f.services.vr.isRunning());

    // Leaving VR: stop and de-initialise; the VR mode does not fight it.
    f.services.vr.stop();
    EXPECT_TRUE(f.services.vr.isInitialized());
    EXPECT_FALSE(f.services.vr.isRunning());
    f.services.vr.deinitialize();
    EXPECT_FALSE(f.services.vr.isInitialized());
    // The mode component is still active during these frames, and the start count staying at 1
    // shows that it does not restart what the app stopped.
    f.sim.run(3, kDt);
    EXPECT_FALSE(f.services.vr.isRunning());
    EXPECT_EQ(f.sim.vr.starts(), 1);

    // A VR scene entered again (the component activated anew) starts it again.
    f.rig.setActive(false);
    f.sim.step(kDt);
    f.rig.setActive(true);
    // One step is enough this time, against two at first, because the display is already in
    // landscape. The runtime was de-initialised above, so this start includes initialising it.
    f.sim.step(kDt);
    EXPECT_TRUE(f.services.vr.isRunning());
    EXPECT_EQ(f.sim.vr.starts(), 2);
}

TEST(SimVr, RuntimeStartsOnlyWhenInitialised) {
    SimFixture f;
    f.services.vr.start();
    EXPECT_FALSE(f.services.vr.isRunning());
    // A start before initialize() is refused and counted, and is not remembered: the runtime needs
    // another start() below.
    EXPECT_EQ(f.sim.vr.failedStarts(), 1);
    f.services.vr.initialize();
    f.services.vr.start();
    EXPECT_TRUE(f.services.vr.isRunning());
    f.services.vr.deinitialize();
    EXPECT_FALSE(f.services.vr.isRunning()) << "de-initialising stops first";
}

TEST(SimVr, HeadPoseDrivesTheCameraOnlyWhileTheDriverIsEnabled) {
    VrFixture f;
    // Two steps: the first requests landscape, the second starts the runtime.
    f.sim.run(2, kDt); // runtime running
    const engine::Quat turned = glm::angleAxis(0.5f, engine::Vec3(0.0f, 1.0f, 0.0f));
    f.sim.vr.setHeadRotation(turned);
    f.sim.step(kDt);
    EXPECT_EQ(f.head.transform().localRotation(), turned);

    // Tracking off: the view stays where it is, and a recentre sticks.
    f.pose.setEnabled(false);
    // The tracked pose is moved away from the view, so a driver still writing would be noticed.
    f.sim.vr.setHeadRotation(engine::identityRotation());
    f.sim.step(kDt);
    EXPECT_EQ(f.head.transform().localRotation(), turned);
    // Sets the world rotation but is checked as a local one; the two agree because the rig is not
    // rotated.
    f.head.transform().setRotation(engine::identityRotation());
    f.sim.vr.setHeadRotation(turned);
    f.sim.step(kDt);
    EXPECT_EQ(f.head.transform().localRotation(), engine::identityRotation());

    // Tracking on again overwrites it on the next frame.
    f.pose.setEnabled(true);
    f.sim.step(kDt);
    EXPECT_EQ(f.head.transform().localRotation(), turned);
}

TEST(SimVr, EyeRenderTargetSizeIsSettable) {
    SimFixture f;
    // Two different odd numbers, so swapped sides or rounding to even sizes would show.
    f.sim.vr.setEyeRenderTargetSize({1441, 1601});
    EXPECT_EQ(f.services.vr.eyeRenderTargetSize().width, 1441);
    EXPECT_EQ(f.services.vr.eyeRenderTargetSize().height, 1601);
}

TEST(SimDevice, LocalTimeRunsWithTheEngineClockAndWrapsAtMidnight) {
    SimFixture f;
    // Ten seconds before midnight: 9.5 s later the clock reads 23:59:59, as fractions are dropped,
    // and 10 s later 00:00:00.
    f.sim.device.setLocalTimeAtStart({23, 59, 50});
    f.sim.run(95, kDt); // 9.5 s
    EXPECT_EQ(f.services.device.localTime().hour, 23);
    EXPECT_EQ(f.services.device.localTime().second, 59);
    f.sim.run(5, kDt);
    const platform::LocalTime t = f.services.device.localTime();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
}

TEST(SimDevice, BatteryNumberFormatAndLinks) {
    SimFixture f;
    f.sim.device.setBatteryLevel(0.57f);
    f.sim.device.setDecimalSeparator(',');
    EXPECT_FLOAT_EQ(f.services.device.batteryLevel(), 0.57f);
    EXPECT_EQ(f.services.device.decimalSeparator(), ',');
    f.services.links.openLink("market://details?id=paid.edition");
    EXPECT_EQ(f.sim.links.links(), (std::vector<std::string>{"market://details?id=paid.edition"}));
}

TEST(SimStore, ValuesSurviveARestartIntoANewEngine) {
    // Declared outside both scopes because it plays the disk: it must outlive the two engines that
    // use it.
    platform::sim::SimStore disk;
    {
        engine::Engine engine;
        platform::sim::SimPlatform sim(engine, &disk);
        EXPECT_EQ(&engine.store(), &disk);
        engine.store().setString("userFav", ",/dcim/a.mp4");
        // Zero is stored on purpose: hasKey() below must tell a saved zero from a key that was not
        // set.
        engine.store().setFloat("firsttime", 0.0f);
        engine.store().save();
    }
    {
        engine::Engine engine;
        platform::sim::SimPlatform sim(engine, &disk);
        EXPECT_EQ(engine.store().getString("userFav"), ",/dcim/a.mp4");
        EXPECT_TRUE(engine.store().hasKey("firsttime"));

        // A crash drops what was not saved.
        engine.store().setString("userFav", "/dcim/b.mp4");
        // Goes back to the last save(), which the first engine made, so the value from before the
        // restart returns.
        disk.loseUnsaved();
        EXPECT_EQ(engine.store().getString("userFav"), ",/dcim/a.mp4");
    }
}

// A run takes just the tasks queued when it began. Otherwise a task that posts itself again would
// keep one run going for ever.
TEST(MainThreadQueue, TasksPostedWhileRunningWaitForTheNextRun) {
    platform::MainThreadQueue queue;
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    // The first task posts a third while running; the run still reports 2 and leaves that one
    // pending.
    EXPECT_EQ(queue.runPending(nullptr), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.pending(), 1u);
    queue.runPending(nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
