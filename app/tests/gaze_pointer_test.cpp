/*
 * Tests the gaze pointer, which turns looking at something for a set time into a click, a drag or
 * the choice of a seat. Each frame casts from the centre of one eye's image. Interface controls
 * become the focus and fill up a progress value, while seats are found through their colliders and
 * never take the focus. The tests aim the gaze, step a counted number of frames, then compare the
 * recorded clicks, progress values and pointer events. Because the frame counts are exact, a
 * change in when the dwell starts or ends shows up as a failure.
 */
#include "gaze_scene.hpp"

#include "engine/collider.hpp"
#include "engine/mesh.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Frames of kStep until a control's progress first exceeds 1 (0.25, 0.5, 0.75, 1.0, 1.25).
constexpr int kFramesToClick = 5;

// A control that records the pointer events it gets, with the press hit of each drag.
class ProbeControl : public engine::ui::Selectable, public engine::ui::DragHandler {
public:
    // The press object is filled only for drags and stays null for enter and exit. It is a plain
    // pointer, meant for comparing while the object lives.
    struct Received {
        std::string kind;
        engine::Vec2 screenPosition;
        engine::Object* pressObject;
    };
    std::vector<Received> received;

    // The base class is called first so that pointerInside stays true to the events; recording
    // alone would break that state.
    void onPointerEnter(engine::ui::PointerEvent& e) override {
        Selectable::onPointerEnter(e);
        received.push_back({"enter", e.screenPosition, nullptr});
    }
    void onPointerExit(engine::ui::PointerEvent& e) override {
        Selectable::onPointerExit(e);
        received.push_back({"exit", e.screenPosition, nullptr});
    }
    // Having a drag handler and no click handler is what makes the pointer drag this control once
    // the dwell is over.
    void onDrag(engine::ui::PointerEvent& e) override {
        received.push_back({"drag", e.screenPosition, e.pressHit.object.get()});
    }
    // Each comparison yields 0 or 1, so the sum is the number of matching events.
    int count(const std::string& kind) const {
        int n = 0;
        for (const auto& r : received)
            n += r.kind == kind;
        return n;
    }
};

using GazePointerTest = GazeScene;

// One full dwell gives seven progress values: 0 on entering, five steps of a quarter, and 0 from
// the click. At exactly 1.0, after four frames, nothing is clicked yet, because the limit must be
// exceeded.
TEST_F(GazePointerTest, OneClickPerDwellAndNoneWhileTheGazeStays) {
    auto& a = button("A", {0, 0});
    lookAt(a);

    step(kFramesToClick - 1);
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_EQ(evening(engine).objectInFocus, &a.object());
    step();
    EXPECT_THAT(clicks, ElementsAre("A"));
    // Rising fraction from the entering 0, clicked as it first exceeds 1, then reset by the click.
    EXPECT_THAT(progress, ElementsAre(0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 0.0f));
    EXPECT_EQ(evening(engine).objectInFocus, nullptr);

    progress.clear();
    // Four dwells long, and not even a zero is sent, so the excluded control is ignored entirely
    // and not just kept from clicking.
    step(20);
    EXPECT_THAT(clicks, ElementsAre("A")) << "the clicked control stays excluded under the gaze";
    EXPECT_THAT(progress, IsEmpty());
    EXPECT_EQ(evening(engine).objectInFocus, nullptr);

    // Away into empty space ends the exclusion; back on it starts a new dwell.
    lookAway();
    step();
    lookAt(a);
    step(kFramesToClick);
    EXPECT_THAT(clicks, ElementsAre("A", "A"));
}

// Only empty space or another control ends the exclusion. The bare image is no control, so coming
// back from it leaves the button excluded, even over two dwells.
TEST_F(GazePointerTest, LookingAtNonSelectablesDoesNotEndTheExclusion) {
    auto& a = button("A", {0, 0});
    auto& label = engine::ui::makeImage(canvasObject(), {.name = "Panel", .position = {300, 0}});
    lookAt(a);
    step(kFramesToClick);
    ASSERT_THAT(clicks, ElementsAre("A"));
    lookAt(label);
    step(3);
    lookAt(a);
    step(kFramesToClick * 2);
    EXPECT_THAT(clicks, ElementsAre("A"));
}

// The switch sends exit to the old control, moves the focus and begins again from 0, so the three
// frames spent on the probe give the button nothing.
TEST_F(GazePointerTest, MovingToAnotherControlRestartsTheDwell) {
    auto& probeObject = engine::ui::makeElement(canvasObject(), {.name = "Probe", .position = {-300, 0}});
    probeObject.addComponent<engine::ui::Image>();
    auto& probe = probeObject.addComponent<ProbeControl>();
    auto& b = button("B", {300, 0});

    lookAt(probe);
    step(3);
    lookAt(b);
    step();
    ASSERT_EQ(probe.received.size(), 2u);
    EXPECT_EQ(probe.received[0].kind, "enter");
    EXPECT_EQ(probe.received[1].kind, "exit");
    EXPECT_FALSE(probe.pointerInside());
    EXPECT_TRUE(b.pointerInside());
    EXPECT_EQ(evening(engine).objectInFocus, &b.object());
    EXPECT_FLOAT_EQ(gaze->elapsedTime(), kStep) << "restarted at 0 on the switch, then one frame";

    // With the frame of the switch this makes four, one short of the click, and the next step
    // completes the dwell.
    step(kFramesToClick - 2);
    EXPECT_THAT(clicks, IsEmpty());
    step();
    EXPECT_THAT(clicks, ElementsAre("B"));
    EXPECT_EQ(probe.count("drag"), 0);
}

// Two frames on the button and two on the panel make four, and the fifth clicks although the gaze
// never returned to the button.
TEST_F(GazePointerTest, APlainElementUnderTheGazeKeepsTheCurrentControl) {
    auto& a = button("A", {0, 0});
    auto& panel = engine::ui::makeImage(canvasObject(), {.name = "Panel", .position = {300, 0}});
    lookAt(a);
    step(2);
    lookAt(panel);
    step(kFramesToClick - 3);
    EXPECT_THAT(clicks, IsEmpty());
    step();
    EXPECT_THAT(clicks, ElementsAre("A")) << "its dwell went on while the gaze was on the panel";
}

TEST_F(GazePointerTest, AControlBehindAnElementWithoutSelectableIsFound) {
    auto& a = button("A", {0, 0});
    // Drawn later, so in front of the button: the hit walk passes over it.
    auto& cover =
        engine::ui::makeImage(canvasObject(), {.name = "Cover", .position = {0, 0}, .size = {300, 300}});
    // First proves that the cover really is the foremost hit; without that, the click below would
    // not show that the walk goes past it.
    const auto hits = events->raycastAll(engine::Vec2(500.0f));
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().object.get(), &cover.object());
    lookAt(a);
    step(kFramesToClick);
    EXPECT_THAT(clicks, ElementsAre("A"));
}

// A drag is sent on the fifth frame, where a button would be clicked, and on each frame after it.
// Three steps past the fourth therefore give three drags, and the control keeps the focus.
TEST_F(GazePointerTest, ADragOnlyControlIsDraggedEveryFrameAfterItsDwell) {
    auto& probeObject = engine::ui::makeElement(canvasObject(), {.name = "Probe", .size = {400, 100}});
    probeObject.addComponent<engine::ui::Image>();
    auto& probe = probeObject.addComponent<ProbeControl>();
    lookAt(probe);
    step(kFramesToClick - 1);
    EXPECT_EQ(probe.count("drag"), 0);
    step(3);
    EXPECT_EQ(probe.count("drag"), 3);
    for (const auto& r : probe.received) {
        if (r.kind == "drag") {
            EXPECT_EQ(r.pressObject, &probeObject) << "the press hit is the hit that selected it";
        }
    }
    EXPECT_GT(progress.back(), 1.0f) << "the progress grows on past 1 while dragging";
    EXPECT_EQ(evening(engine).objectInFocus, &probeObject);

    // Leaving stops the drags at once and sends a single exit, however many frames follow.
    lookAway();
    step(3);
    EXPECT_EQ(probe.count("drag"), 3);
    EXPECT_EQ(probe.count("exit"), 1);
}

// The drag position comes from where the gaze meets the slider in each frame, so the value follows
// the gaze without a new dwell.
TEST_F(GazePointerTest, TheGazeDragsASliderToThePointUnderIt) {
    auto& slider =
        engine::ui::makeSlider(canvasObject(), {.name = "Seek", .size = {400, 40}, .maxValue = 100});
    int changes = 0;
    slider.onValueChanged.addListener([&](float) { ++changes; });
    const auto corners = slider.object().getComponent<engine::ui::Graphic>()->worldCorners();
    // The first two corners form the left edge and the last two the right, so these averages are
    // the middles of the two edges. A fraction t between them should give a value of about 100 *
    // t.
    const engine::Vec3 left = (corners[0] + corners[1]) * 0.5f;
    const engine::Vec3 right = (corners[2] + corners[3]) * 0.5f;
    auto along = [&](float t) { return left + (right - left) * t; };

    lookAt(along(0.5f));
    step(kFramesToClick - 1);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f) << "no click and no drag before the dwell is over";
    step();
    EXPECT_NEAR(slider.value(), 50.0f, 0.5f);
    EXPECT_THAT(clicks, IsEmpty());
    // Every further frame drags it to wherever the gaze is on it.
    lookAt(along(0.25f));
    step();
    EXPECT_NEAR(slider.value(), 25.0f, 0.5f);
    lookAt(along(0.75f));
    step();
    EXPECT_NEAR(slider.value(), 75.0f, 0.5f);
    // One change for each of the three dragged frames, at 50, 25 and 75.
    EXPECT_EQ(changes, 3);
}

// Odd sizes show the rounding: halves of 1441 and 1601 are cut down to 720 and 800. The screen
// size given to the event system must be that of one eye too, or the ray would miss the centre.
TEST_F(GazePointerTest, ThePointerIsTheCentreOfOneEyesImage) {
    sim.vr.setEyeRenderTargetSize({1441, 1601});
    auto& probeObject = engine::ui::makeElement(canvasObject(), {.name = "Probe", .size = {300, 300}});
    probeObject.addComponent<engine::ui::Image>();
    auto& probe = probeObject.addComponent<ProbeControl>();
    step();
    ASSERT_EQ(probe.count("enter"), 1);
    EXPECT_EQ(probe.received[0].screenPosition, engine::Vec2(720.0f, 800.0f));
    EXPECT_EQ(events->screenSize, engine::Vec2(1441.0f, 1601.0f));
}

// The focus turns null as soon as the object is destroyed, before another frame runs. The frames
// after that check that the unfinished dwell doesn't go on to click.
TEST_F(GazePointerTest, TheFocusReadsAsNoneOnceItsObjectIsDestroyed) {
    auto& a = button("A", {0, 0});
    lookAt(a);
    step(2);
    ASSERT_EQ(evening(engine).objectInFocus, &a.object());
    engine.destroy(a.object());
    EXPECT_EQ(evening(engine).objectInFocus, nullptr);
    step(kFramesToClick);
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_EQ(gaze->focusAtFrameStart, nullptr);
}

// The focus lives outside the scene's objects, so it must empty itself when a change of scene
// destroys the button.
TEST_F(GazePointerTest, TheFocusSurvivesNoSceneChange) {
    engine.registerScene("Next", [](engine::Engine& e) { e.createObject("Empty"); });
    auto& a = button("A", {0, 0});
    lookAt(a);
    step(2);
    ASSERT_TRUE(evening(engine).objectInFocus);
    engine.load("Next");
    step();
    EXPECT_EQ(evening(engine).objectInFocus, nullptr);
}

// Switching the pointer off freezes its state and doesn't clear it. Code that reads the focus
// while the pointer is off sees the last control looked at.
TEST_F(GazePointerTest, ADisabledPointerKeepsItsLastFocus) {
    auto& a = button("A", {0, 0});
    lookAt(a);
    step(2);
    gaze->setEnabled(false);
    lookAway();
    step(kFramesToClick);
    EXPECT_EQ(evening(engine).objectInFocus, &a.object());
    EXPECT_THAT(clicks, IsEmpty());
}

// Seats: quads facing the camera 3 m ahead, each with a mesh collider and the seat behaviour.
class SeatGaze : public GazeScene {
protected:
    // A square of 0.4 m made of two triangles. Their vertex order decides which side is the front,
    // and the quad has to face the camera to be hit.
    SelectSeat& seat(const char* name, engine::Vec3 position) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->setVertices({{-0.2f, -0.2f, 0}, {-0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}, {0.2f, -0.2f, 0}});
        mesh->setTriangles({0, 1, 2, 0, 2, 3});
        engine::Object& object = engine.createObject({.name = name, .position = position});
        object.addComponent<engine::MeshCollider>(mesh);
        return object.addComponent<SelectSeat>();
    }
    // Empty space sends a zero on each frame, so the list is cleared after the starting frame to
    // leave only what a test causes.
    void SetUp() override {
        left = &seat("Left", {-0.3f, 0.0f, 3.0f});
        right = &seat("Right", {0.3f, 0.0f, 3.0f});
        lookAway();
        step(); // seats take their tag when they start
        progress.clear();
    }
    SelectSeat* left = nullptr;
    SelectSeat* right = nullptr;
};

// A seat takes one frame more than a button: the fifth frame passes 1, and the choice follows on
// the sixth, which sends no progress. Choosing switches off the colliders of both seats, so no
// other seat can be picked afterwards.
TEST_F(SeatGaze, ASeatIsChosenOneFrameAfterItsProgressPassesOne) {
    lookAt(*left);
    step(kFramesToClick);
    EXPECT_THAT(progress, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 1.25f));
    EXPECT_FALSE(evening(engine).seatSelected);
    step();
    EXPECT_EQ(evening(engine).seatSelected, &left->object());
    EXPECT_EQ(progress.size(), 5u) << "no progress on the frame the seat is chosen";
    EXPECT_FLOAT_EQ(gaze->elapsedTime(), 0.0f);
    EXPECT_EQ(evening(engine).objectInFocus, nullptr) << "a seat never becomes the focus";
    EXPECT_FALSE(left->object().getComponent<engine::MeshCollider>()->enabled());
    EXPECT_FALSE(right->object().getComponent<engine::MeshCollider>()->enabled());
}

// Unlike the first seat, a switch spends its own frame on sending 0. The full five frames come
// after it, then one more for the choice.
TEST_F(SeatGaze, MovingToAnotherSeatRestartsTheDwell) {
    lookAt(*left);
    step(3);
    lookAt(*right);
    step();
    EXPECT_FLOAT_EQ(progress.back(), 0.0f);
    step(kFramesToClick);
    EXPECT_FALSE(evening(engine).seatSelected);
    step();
    EXPECT_EQ(evening(engine).seatSelected, &right->object());
}

// With the flag off, the seats are not looked at, and empty space or a seat under the gaze sends
// nothing, not even zeros.
TEST_F(SeatGaze, NoSeatIsChosenWithTheSeatCheckOff) {
    gaze->canSelect3d = false;
    lookAt(*left);
    step(kFramesToClick * 3);
    EXPECT_FALSE(evening(engine).seatSelected);
    EXPECT_FLOAT_EQ(gaze->elapsedTime(), 0.0f);
    EXPECT_THAT(progress, IsEmpty());
}

// Interface hits come before the seat check, so a bare panel is enough to block a seat behind it.
// Its time doesn't run on behind the panel, in contrast to a control's dwell.
TEST_F(SeatGaze, AnInterfaceElementUnderTheGazePausesTheSeatCheck) {
    // A bare panel in front of the left seat: interface hits, but no control.
    engine::ui::makeImage(canvasObject(), {.name = "Panel", .position = {-200, 0}, .size = {100, 100}});
    lookAt(*left);
    ASSERT_FALSE(events->raycastAll(engine::Vec2(500.0f)).empty());
    step(kFramesToClick * 3);
    EXPECT_FALSE(evening(engine).seatSelected);
    EXPECT_THAT(progress, IsEmpty());
}

// The zeros repeat on each frame and not only on leaving a seat, so a listener must cope with
// receiving the same value again.
TEST_F(SeatGaze, EmptySpaceSendsZeroProgressEveryFrame) {
    lookAway();
    step(3);
    EXPECT_THAT(progress, ElementsAre(0.0f, 0.0f, 0.0f));
}

} // namespace
} // namespace app::testing
