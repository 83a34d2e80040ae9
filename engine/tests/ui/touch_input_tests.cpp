/*
 * Feeds hand-made touch lists to a TouchRouter and checks which pointer events reach which
 * controls, and in what order. The fixture builds an engine with a camera, an event system and a
 * portrait screen canvas. An update call carries the complete set of fingers still down, so an id
 * missing from the next list counts as lifted. Recorder components append to one shared log that
 * is compared whole, so an extra event fails a test just as a missing one does; the tests with a
 * button, slider or dropdown read the widget's state instead. The last test goes through the
 * TouchInput component and engine steps rather than calling the router.
 */
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/touch_input.hpp"
#include "engine/ui/ui.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes every pointer event it receives as "name event" into a shared list.
class Recorder : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public DragHandler {
public:
    explicit Recorder(std::shared_ptr<std::vector<std::string>> events) : m_events(std::move(events)) {}
    void onPointerEnter(PointerEvent&) override { note("enter"); }
    void onPointerExit(PointerEvent&) override { note("exit"); }
    void onPointerDown(PointerEvent&) override { note("down"); }
    void onPointerUp(PointerEvent&) override { note("up"); }
    void onPointerClick(PointerEvent&) override { note("click"); }
    void onDrag(PointerEvent& event) override {
        // Only x is logged, cut to a whole number so that the expected text stays exact: a drag to
        // (700, 300) reads "drag 700".
        note("drag " + std::to_string(static_cast<int>(event.screenPosition.x)));
    }

private:
    void note(const std::string& what) { m_events->push_back(object().name() + " " + what); }
    // Shared by the recorders of a test, so the order of events across different controls can be
    // checked too.
    std::shared_ptr<std::vector<std::string>> m_events;
};

// A portrait screen canvas of 1080 x 1920 units and its event system; positions are canvas units, as
// the backend hands them over.
class TouchRouterTest : public ::testing::Test {
protected:
    TouchRouterTest() {
        engine.createObject({.name = "Camera", .tag = std::string(Camera::kViewCameraTag)})
            .addComponent<Camera>();
        events = &engine.createObject("EventSystem").addComponent<EventSystem>();
        screen = &makeCanvas(engine,
                             {.name = "Screen", .space = CanvasSpace::Screen, .size = {1080, 1920}});
    }

    // An image of 200 x 200 units centred at `centre` (canvas units from the bottom left) that records.
    Object& recorded(const std::string& name, Vec2 centre, Object* parent = nullptr) {
        // With both anchors at the parent's bottom left corner, the position counts from there: a
        // centre of (300, 300) covers 200 to 400 on both axes, and one of (700, 300) covers x from
        // 600 to 800.
        Image& image = makeImage(
            parent ? *parent : screen->object(),
            {.name = name, .anchorMin = {0, 0}, .anchorMax = {0, 0}, .position = centre, .size = {200, 200}});
        image.object().addComponent<Recorder>(log);
        return image.object();
    }

    void touch(std::vector<Touch> touches) { router.update(events, touches); }
    // An empty list means no finger is down, which ends the touches the router still tracks.
    void lift() { router.update(events, {}); }

    // Declared first and so destroyed last: the pointers below refer to components that live in
    // this engine.
    Engine engine;
    EventSystem* events = nullptr;
    Canvas* screen = nullptr;
    TouchRouter router;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

TEST_F(TouchRouterTest, ATapOnAControlEntersPressesReleasesClicksAndExitsInThatOrder) {
    recorded("a", {300, 300});
    touch({{.id = 0, .position = {310, 290}}});
    touch({{.id = 0, .position = {310, 290}}}); // held still: nothing new
    lift();
    EXPECT_THAT(*log, ElementsAre("a enter", "a down", "a up", "a click", "a exit"));
    // A finished touch must leave no entry behind, or its id could not start a fresh press later.
    EXPECT_EQ(router.trackedTouches(), 0u);
}

TEST_F(TouchRouterTest, LiftingOverAnotherControlClicksNeither) {
    recorded("a", {300, 300});
    recorded("b", {700, 300});
    touch({{.id = 0, .position = {300, 300}}});
    // The hover moves before the drag is delivered, hence "a exit", "b enter" and only then "a
    // drag 700". On lifting, a gets its release but no click, because the finger is no longer over
    // it.
    touch({{.id = 0, .position = {700, 300}}});
    lift();
    // a took the press, so it hears the drag and the release; b is only passed over.
    EXPECT_THAT(*log, ElementsAre("a enter", "a down", "a exit", "b enter", "a drag 700", "a up", "b exit"));
}

TEST_F(TouchRouterTest, LeavingAndComingBackBeforeLiftingStillClicks) {
    recorded("a", {300, 300});
    touch({{.id = 0, .position = {300, 300}}});
    // Outside a, yet the press stays with a: it still hears the drag. Whether a click follows is
    // decided by where the finger lifts, not by the path it took.
    touch({{.id = 0, .position = {900, 1500}}});
    touch({{.id = 0, .position = {320, 320}}});
    lift();
    EXPECT_THAT(*log, ElementsAre("a enter", "a down", "a exit", "a drag 900", "a enter", "a drag 320",
                                  "a up", "a click", "a exit"));
}

TEST_F(TouchRouterTest, ATouchThatLandsBesideAControlNeverPressesIt) {
    recorded("a", {300, 300});
    // x = 600 is right of a, which ends at 400, so this touch begins with no control pressed.
    // Sliding onto a afterwards brings hover events only; the press is settled at the first
    // contact.
    touch({{.id = 0, .position = {600, 300}}});
    touch({{.id = 0, .position = {300, 300}}});
    lift();
    EXPECT_THAT(*log, ElementsAre("a enter", "a exit"));
}

TEST_F(TouchRouterTest, AHitOnAChildGoesToTheNearestAncestorThatHandlesIt) {
    Button& button = makeButton(screen->object(), {.name = "button",
                                                   .anchorMin = {0, 0},
                                                   .anchorMax = {0, 0},
                                                   .position = {540, 960},
                                                   .size = {400, 200}});
    // The icon has no click handling of its own, so a press that hits it has to climb to the
    // button.
    makeImage(button.object(), {.name = "icon", .size = {50, 50}});
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    touch({{.id = 0, .position = {540, 960}}});
    EXPECT_TRUE(button.pressed());
    EXPECT_TRUE(button.pointerInside());
    lift();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.pressed());
    EXPECT_FALSE(button.pointerInside());
}

TEST_F(TouchRouterTest, EachTouchIdIsItsOwnPointer) {
    recorded("a", {300, 300});
    recorded("b", {700, 300});
    touch({{.id = 0, .position = {300, 300}}});
    // The first finger is listed again because leaving it out would lift it.
    touch({{.id = 0, .position = {300, 300}}, {.id = 1, .position = {700, 300}}});
    touch({{.id = 1, .position = {700, 300}}}); // the first finger lifts
    // The second finger was held through the other's release, so b's up, click and exit come only
    // now, after a's.
    lift();
    EXPECT_THAT(*log, ElementsAre("a enter", "a down", "b enter", "b down", "a up", "a click", "a exit",
                                  "b up", "b click", "b exit"));
}

TEST_F(TouchRouterTest, WorldCanvasesUnderTheTouchAreIgnored) {
    // The direct raycast below needs the screen size to turn a pixel into a view ray.
    events->screenSize = {1080, 1920};
    Canvas& world = makeCanvas(engine, {.name = "World", .position = {0, 0, 2}, .size = {4000, 4000}});
    Button& far = makeButton(world.object(), {.name = "far", .size = {4000, 4000}});
    int clicks = 0;
    far.onClick.addListener([&] { ++clicks; });
    // Proves that the event system itself can hit the world button here. Without this check the
    // test would also pass if the button were merely out of view.
    ASSERT_FALSE(events->raycastAll(Vec2(540, 960)).empty()) << "the world button should be under the touch";
    touch({{.id = 0, .position = {540, 960}}});
    lift();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(far.pointerInside());
}

TEST_F(TouchRouterTest, ASliderFollowsTheTouchThatPressedItBeyondItsEnds) {
    Slider& slider = makeSlider(screen->object(), {.name = "slider",
                                                   .anchorMin = {0, 0},
                                                   .anchorMax = {0, 0},
                                                   .pivot = {0, 0.5f},
                                                   .position = {100, 500},
                                                   .size = {800, 60},
                                                   .minValue = 0,
                                                   .maxValue = 100});
    // The slider starts at x = 100 and is 800 wide, so (300 - 100) / 800 = 0.25, or 25 on the
    // range 0 to 100.
    touch({{.id = 0, .position = {300, 500}}}); // a quarter along
    EXPECT_NEAR(slider.value(), 25.0f, 1e-3f);
    touch({{.id = 0, .position = {700, 900}}}); // far above the slider, three quarters along
    EXPECT_NEAR(slider.value(), 75.0f, 1e-3f);
    // (1050 - 100) / 800 is about 1.19, past the right end, so the value is held at the maximum.
    touch({{.id = 0, .position = {1050, 900}}});
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
    lift();
    touch({{.id = 0, .position = {50, 1500}}}); // a new touch away from it moves nothing
    // On the slider at (400 - 100) / 800, which would read 37.5 if this touch had taken hold. It
    // began elsewhere, so the value stays at 100 although the id is the same as before.
    touch({{.id = 0, .position = {400, 500}}});
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
}

TEST_F(TouchRouterTest, TapsOpenADropdownAndChooseAnItemInItsList) {
    Dropdown& dropdown = makeDropdown(screen->object(), {.name = "dropdown",
                                                         .anchorMin = {0, 0},
                                                         .anchorMax = {0, 0},
                                                         .position = {540, 1500},
                                                         .size = {600, 100},
                                                         .options = {"none", "english", "french"}});
    touch({{.id = 0, .position = {540, 1500}}});
    lift();
    ASSERT_TRUE(dropdown.isExpanded());
    const std::vector<Object*> items = dropdown.itemObjects();
    // Fatal on a mismatch, since items[2] is read next.
    ASSERT_EQ(items.size(), 3u);
    const auto corners = items[2]->getComponent<UiRect>()->worldCorners();
    // Corners 0 and 2 are diagonal, so their midpoint is the item's centre. It is passed on
    // directly as a touch position in canvas units.
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    touch({{.id = 0, .position = {centre.x, centre.y}}});
    lift();
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_FALSE(dropdown.isExpanded());
}

TEST_F(TouchRouterTest, CancelReleasesWithoutClicking) {
    recorded("a", {300, 300});
    touch({{.id = 0, .position = {300, 300}}});
    // The release and the exit are sent by the cancel; the lift that follows finds nothing tracked
    // and adds no second "up".
    router.cancel();
    lift();
    EXPECT_THAT(*log, ElementsAre("a enter", "a down", "a up", "a exit"));
}

TEST_F(TouchRouterTest, AControlDestroyedUnderAHeldTouchIsForgotten) {
    Object& a = recorded("a", {300, 300});
    touch({{.id = 0, .position = {300, 300}}});
    // Destroyed while it holds the press. The later move and lift must not reach it, so the log
    // ends at "a down" with no drag, release or exit.
    engine.destroy(a);
    touch({{.id = 0, .position = {310, 300}}});
    lift();
    EXPECT_THAT(*log, ElementsAre("a enter", "a down"));
}

TEST_F(TouchRouterTest, WithoutAnEventSystemTouchesReachNothing) {
    recorded("a", {300, 300});
    // Called directly because the touch() helper always passes the fixture's event system.
    router.update(nullptr, {{.id = 0, .position = {300, 300}}});
    router.update(nullptr, {});
    EXPECT_THAT(*log, IsEmpty());
}

TEST_F(TouchRouterTest, TheBehaviourRoutesTheEnginesTouchesEveryFrame) {
    Button& button = makeButton(screen->object(), {.name = "button",
                                                   .anchorMin = {0, 0},
                                                   .anchorMax = {0, 0},
                                                   .position = {540, 960},
                                                   .size = {400, 200}});
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    TouchInput& input = engine.createObject("Touch").addComponent<TouchInput>();
    // The list stays as set until the test changes it, so the finger counts as down in each step
    // up to the clear().
    engine.input().touches = {{.id = 0, .position = {540, 960}}};
    engine.step(0.016f);
    EXPECT_TRUE(button.pressed());
    engine.input().touches.clear();
    engine.step(0.016f);
    EXPECT_EQ(clicks, 1);

    // Switched off while a touch is down: released, no click.
    engine.input().touches = {{.id = 0, .position = {540, 960}}};
    engine.step(0.016f);
    EXPECT_TRUE(button.pressed());
    // The release has to happen within this call: the next line checks it before another step
    // runs.
    input.setEnabled(false);
    EXPECT_FALSE(button.pressed());
    // Lifting after the switch-off must not complete the earlier press, so the count stays at 1.
    engine.input().touches.clear();
    engine.step(0.016f);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace engine::ui::testing
