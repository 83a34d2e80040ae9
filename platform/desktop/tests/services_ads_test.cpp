/*
 * Checks that HouseAdvertising loads, shows and closes its own interstitials on a real engine, and
 * that StorelessReviewService answers review calls without a store. Results travel through a
 * MainThreadQueue, so nothing is reported until a test calls frame(), which drains the queue and
 * then steps the engine. A load is therefore complete after one frame, while a close takes two:
 * the advertisement goes in the first and its closed event arrives in the second. Opened links are
 * read back from the simulated link opener.
 */
#include "platform/shared/house_ads.hpp"
#include "platform/shared/review.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/device.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::shared::HouseAdvertising;
namespace ui = engine::ui;

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kStoreLink = "market://details?id=org.matinee.pro";

// The engine with the shell's order of things: the queue's results, then one frame.
struct Desktop {
    engine::Engine engine;
    platform::MainThreadQueue queue;
    platform::sim::SimLinkOpener links;

    // The order decides when results show. Work queued before the call is handled in this frame,
    // while work queued during the step waits for the next one.
    void frame() {
        queue.runPending(&engine.log());
        engine.step(kDt);
    }
};

// The advertising is built on the engine, queue and links of the base, which are constructed
// before it and destroyed after it.
struct AdFixture : Desktop {
    HouseAdvertising ads{engine, queue, links, {.storeLink = kStoreLink}};
    // One log for all interstitials the fixture makes, in order of arrival. It does not tell which
    // of them closed.
    std::vector<std::string> events;

    // As the app asks: handlers attached after load() started.
    std::shared_ptr<platform::Interstitial> request() {
        auto ad = ads.createInterstitial("matinee-interstitial");
        ad->load(platform::AdRequest{});
        // A failure reported inside load() would be missed here. It works because results come
        // from the queue, at the next frame at the earliest.
        ad->loadFailed().addListener(
            [this](const std::string& message) { events.push_back("failed " + message); });
        ad->closed().addListener([this] { events.push_back("closed"); });
        return ad;
    }
    std::shared_ptr<platform::Interstitial> loaded() {
        auto ad = request();
        frame();
        EXPECT_TRUE(ad->isLoaded());
        return ad;
    }
    // The flat storage screen: a portrait screen-space canvas with a button under the middle.
    ui::Button& flatScreen() {
        engine.createObject("EventSystem").addComponent<ui::EventSystem>();
        ui::Canvas& canvas = ui::makeCanvas(
            engine, {.name = "Canvas", .space = ui::CanvasSpace::Screen, .size = {1080, 1920}});
        // The button is as large as the canvas, so a point on the screen finds it unless something
        // lies in front.
        return ui::makeButton(canvas.object(), {.name = "ScreenButton", .size = {1080, 1920}});
    }
    // Gives null both when no object has the name and when the object has no Button.
    ui::Button* control(std::string_view name) {
        engine::Object* object = engine.find(name);
        return object != nullptr ? object->getComponent<ui::Button>() : nullptr;
    }
    // The text of a label, or of the label a button carries.
    std::string text(std::string_view name) {
        engine::Object* object = findObject(name);
        if (object == nullptr)
            return "";
        // The object's own label wins; otherwise the first direct child with a label answers.
        // Deeper descendants are not searched, and no label gives an empty string.
        if (auto* label = object->getComponent<ui::TextLabel>())
            return label->text;
        for (engine::Transform* child : object->transform().children())
            if (auto* label = child->object().getComponent<ui::TextLabel>())
                return label->text;
        return "";
    }
    engine::Object* findObject(std::string_view name) { return engine.find(name); }
    ui::Selectable* selectableAt(engine::Vec2 position) {
        // This local hides the fixture's event log of the same name.
        auto* events = ui::EventSystem::current(engine);
        const auto hit = ui::EventSystem::firstSelectable(events->raycastAll(position));
        return hit ? hit->selectable : nullptr;
    }
};

TEST(HouseAds, InitialiseAndLoadFinishOnTheNextFrameAndNeverFail) {
    AdFixture f;
    bool initialised = false;
    f.ads.initialize([&] { initialised = true; });
    auto ad = f.request();
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(ad->isLoaded()) << "never inside load()";
    f.frame();
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(ad->isLoaded());

    ad->load(platform::AdRequest{});
    EXPECT_FALSE(ad->isLoaded()) << "a new load starts over";
    f.frame();
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_TRUE(f.events.empty());
}

TEST(HouseAds, AShowPutsTheAdvertisementOverTheFlatScreenAndItsCloseControlClosesIt) {
    AdFixture f;
    ui::Button& screenButton = f.flatScreen();
    auto early = f.request();
    // No frame has run since the request, so its load is still pending.
    early->show();
    EXPECT_EQ(f.ads.shownAdvertisement(), nullptr) << "a show before the load finished is ignored";

    auto ad = f.loaded();
    ad->show();
    engine::Object* shown = f.ads.shownAdvertisement();
    ASSERT_NE(shown, nullptr);
    auto* canvas = shown->getComponent<ui::Canvas>();
    EXPECT_EQ(canvas->space, ui::CanvasSpace::Screen);
    EXPECT_EQ(shown->getComponent<ui::UiRect>()->rect().size(), engine::Vec2(1080, 1920));
    EXPECT_GT(canvas->sortingOrder, f.engine.find("Canvas")->getComponent<ui::Canvas>()->sortingOrder);
    EXPECT_EQ(f.text("Title"), "Matinee Pro");
    EXPECT_FALSE(f.text("Pitch").empty());
    EXPECT_EQ(f.text("CloseButton"), "Close");
    // This also shows that the early call was dropped, not kept for later. The early interstitial
    // finished loading in the same frame, and had it come up then, this one would still be
    // waiting, loaded.
    EXPECT_FALSE(ad->isLoaded()) << "showing, not loaded";

    // Touches on the screen behind reach the advertisement, which does nothing with them; its controls
    // are in front.
    EXPECT_NE(f.selectableAt({540, 1800}), &screenButton);
    EXPECT_EQ(f.selectableAt({540, 1800})->object().name(), "Backdrop");
    // The offsets count from 960, the middle of the 1920 high canvas: the close control is hit at
    // y 590 and the store control at y 790.
    EXPECT_EQ(f.selectableAt({540, 960 - 370}), f.control("CloseButton"));
    EXPECT_EQ(f.selectableAt({540, 960 - 170}), f.control("StoreButton"));

    f.control("CloseButton")->click();
    EXPECT_TRUE(f.events.empty()) << "closed comes later, never inside the click";
    // The first frame takes the canvas down with the log still empty; the second delivers the
    // closed event.
    f.frame();
    EXPECT_EQ(f.ads.shownAdvertisement(), nullptr);
    EXPECT_EQ(f.engine.find("HouseAdCanvas"), nullptr);
    EXPECT_TRUE(f.events.empty());
    f.frame();
    EXPECT_EQ(f.events, std::vector<std::string>{"closed"});
    EXPECT_EQ(f.selectableAt({540, 1800}), &screenButton);
    EXPECT_TRUE(f.links.links().empty());

    ad->load(platform::AdRequest{});
    f.frame();
    ad->show();
    EXPECT_NE(f.ads.shownAdvertisement(), nullptr) << "a closed interstitial loads and shows again";
}

TEST(HouseAds, AShownInterstitialOutlivesTheAppsHandleUntilItCloses) {
    AdFixture f;
    f.flatScreen();
    auto ad = f.loaded();
    ad->show();
    // A weak pointer watches without keeping the interstitial alive. Once the handle below is
    // reassigned, the test owns no strong reference, so not being expired means that the showing
    // advertisement is still held elsewhere.
    std::weak_ptr<platform::Interstitial> watch = ad;
    // The app replaces its handle with a fresh request as soon as it has shown one.
    ad = f.request();
    EXPECT_FALSE(watch.expired());
    f.frame();
    auto second = f.loaded();
    second->show();
    EXPECT_TRUE(second->isLoaded()) << "one advertisement at a time: the second waits, still loaded";

    f.ads.closeShown();
    f.frame();
    f.frame();
    EXPECT_EQ(f.events, std::vector<std::string>{"closed"});
    EXPECT_TRUE(watch.expired()) << "let go once its closed event is out";
}

TEST(HouseAds, TheStoreControlEscapeAndASceneChangeAllClose) {
    for (const std::string how : {"store", "escape", "scene"}) {
        SCOPED_TRACE(how);
        // Each way of closing gets a fresh engine and an empty log, so exactly one closed event is
        // expected per pass.
        AdFixture f;
        f.engine.registerScene("Next", [](engine::Engine&) {});
        f.flatScreen();
        auto ad = f.loaded();
        ad->show();
        ASSERT_NE(f.ads.shownAdvertisement(), nullptr);
        f.frame();
        if (how == "store") {
            f.control("StoreButton")->click();
        } else if (how == "escape") {
            // Only the release is sent, with no press before it, so it is the key going up that
            // has to close the advertisement.
            f.engine.input().releaseKey(engine::Key::Escape);
        } else {
            f.engine.load("Next");
        }
        f.frame();
        f.frame();
        EXPECT_EQ(f.ads.shownAdvertisement(), nullptr);
        EXPECT_EQ(f.events, std::vector<std::string>{"closed"});
        // Pressing the store control both opens the link and closes the advertisement; the other
        // two ways must open nothing.
        EXPECT_EQ(f.links.links(),
                  how == "store" ? std::vector<std::string>{kStoreLink} : std::vector<std::string>{});
    }
}

TEST(HouseAds, InAVrSceneItFloatsAheadOfTheCameraWhereTheGazeCanPressClose) {
    AdFixture f;
    // There is no flat canvas here, only a camera with the view tag, and the advertisement is
    // expected in world space instead of on the screen.
    engine::Object& head = f.engine.createObject(
        {.name = "Head", .tag = std::string(engine::Camera::kViewCameraTag), .position = {1, 1.6f, 0}});
    head.addComponent<engine::Camera>();
    // With a screen of 800 by 800, the point {400, 400} used below is the centre of the view.
    f.engine.createObject("EventSystem").addComponent<ui::EventSystem>().screenSize = {800, 800};
    auto ad = f.loaded();
    ad->show();
    engine::Object* shown = f.ads.shownAdvertisement();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getComponent<ui::Canvas>()->space, ui::CanvasSpace::World);
    const engine::Vec3 at = shown->transform().position();
    // The head is at {1, 1.6, 0} and not turned, so it looks along +z, and the panel hangs 2 units
    // straight ahead at eye height.
    EXPECT_NEAR(glm::distance(at, engine::Vec3(1, 1.6f, 2)), 0.0f, 1e-4f);

    // The gaze is the centre of the view: on the panel it meets the panel, which stops it.
    EXPECT_EQ(f.selectableAt({400, 400})->object().name(), "Panel");
    // Turn the head to the close control.
    const auto corners = f.control("CloseButton")->object().getComponent<ui::UiRect>()->worldCorners();
    // Corners 0 and 2 are diagonal opposites, so half their sum is the middle: {0, 0} and {4, 2}
    // would give {2, 1}.
    const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    // The left-handed look-at matches a view along +z and needs a direction of unit length. Only
    // the head turns; the panel stays where it was placed.
    head.transform().setRotation(
        glm::quatLookAtLH(glm::normalize(centre - head.transform().position()), engine::kUp));
    EXPECT_EQ(f.selectableAt({400, 400}), f.control("CloseButton"));
}

TEST(HouseAds, WithoutAStoreLinkThereIsOnlyTheCloseControl) {
    // Built from Desktop because AdFixture always passes a store link, while here the options keep
    // their defaults.
    Desktop d;
    HouseAdvertising ads(d.engine, d.queue, d.links);
    auto ad = ads.createInterstitial("unit");
    ad->load(platform::AdRequest{});
    d.frame();
    ad->show();
    EXPECT_EQ(d.engine.find("StoreButton"), nullptr);
    // Finding the close control proves that the advertisement is up, so the missing store control
    // is not just a show that failed.
    EXPECT_NE(d.engine.find("CloseButton"), nullptr);
}

TEST(StorelessReview, RequestAndLaunchAnswerStoreAppNotFoundOnTheNextFrame) {
    Desktop d;
    platform::shared::StorelessReviewService service(d.queue);
    auto client = service.createClient();
    auto request = client->requestReviewFlow();
    // A failed request carries no ReviewInfo, so the launch is given one made by hand. Both calls
    // are pending together and one frame settles them.
    auto launch = client->launchReviewFlow(platform::ReviewInfo{42});
    EXPECT_FALSE(request.done());
    EXPECT_FALSE(launch.done());
    d.frame();
    ASSERT_TRUE(request.done());
    EXPECT_EQ(request.result().error, platform::ReviewErrorCode::StoreAppNotFound);
    EXPECT_FALSE(request.result().info.has_value());
    ASSERT_TRUE(launch.done());
    EXPECT_EQ(launch.result(), platform::ReviewErrorCode::StoreAppNotFound);

    // The answer does not depend on the client still being there.
    auto orphan = service.createClient()->requestReviewFlow();
    // The temporary client was destroyed at the end of the statement above, before the queue ran.
    d.frame();
    EXPECT_TRUE(orphan.done());
}

} // namespace
