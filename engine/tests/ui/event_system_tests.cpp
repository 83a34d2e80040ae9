/*
 * Checks how a screen point becomes an ordered list of hits and how an event finds its receiver.
 * The tests place images, buttons and further canvases around the fixture's canvas, turn a canvas
 * or world point into a pixel, and compare the names found there, frontmost first. From such a
 * list firstSelectable picks the control, while the execute functions deliver pointer events to an
 * object or to its ancestors. Later tests vary the camera, the kind of canvas and what is active.
 */
#include "ui_fixture.hpp"

namespace engine::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EventSystemTest : public UiFixture {};

TEST_F(EventSystemTest, OverlappingElementsComeFrontmostFirstInHierarchyOrder) {
    // Drawn in this order: back, its child, then front; the later drawn is in front.
    Image& back = makeImage(canvasObject(), {.name = "back", .size = {400, 400}});
    makeImage(back.object(), {.name = "backChild", .size = {100, 100}});
    makeImage(canvasObject(), {.name = "front", .position = {50, 0}, .size = {200, 200}});

    // Across x, back covers -200 to 200, backChild -50 to 50 and front -50 to 150. So x = 0 lies
    // in all three, -120 only in back, and 140 in front and back.
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("front", "backChild", "back"));
    EXPECT_THAT(namesUnder(pixelOnCanvas({-120, 0})), ElementsAre("back"));
    EXPECT_THAT(namesUnder(pixelOnCanvas({140, 0})), ElementsAre("front", "back"));
}

TEST_F(EventSystemTest, HitRecordsTheWorldPointAndDistance) {
    makeImage(canvasObject(), {.name = "panel", .size = {400, 400}});
    const auto hits = events->raycastAll(pixelOnCanvas({100, -50}));
    ASSERT_EQ(hits.size(), 1u); // the canvas object carries no graphic here
    EXPECT_EQ(hits[0].object.get()->name(), "panel");
    // The canvas lies 2 m ahead with 1 mm per unit, so 100 and -50 units become 0.1 and -0.05 m.
    EXPECT_THAT(hits[0].worldPosition, Near(Vec3(0.1f, -0.05f, 2.0f)));
    // Measured along the ray and not as depth: about 2.0031 here, which the tolerance tells apart
    // from 2.
    EXPECT_NEAR(hits[0].distance, glm::length(Vec3(0.1f, -0.05f, 2.0f)), 1e-4f);
    EXPECT_EQ(hits[0].canvas.get(), canvas);
}

TEST_F(EventSystemTest, PointsJustInsideTheRectangleHitAndJustBeyondDoNot) {
    // With its pivot in the lower left corner the panel covers 0 to 200 by 0 to 100 in canvas
    // units.
    makeImage(canvasObject(), {.name = "panel", .pivot = {0, 0}, .size = {200, 100}});
    struct Case {
        Vec2 point;
        // The misses lie 1.5 units outside an edge and the hits as little as 0.01 inside, which
        // leaves room for rounding on the way through pixels.
        bool hit;
    } cases[] = {{{0.01f, 0.01f}, true}, {{199.99f, 99.99f}, true}, {{199, 1}, true},
                 {{-1.5f, 50}, false},   {{100, 101.5f}, false},    {{201.5f, 50}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(events->raycastAll(pixelOnCanvas(c.point)).size(), c.hit ? 1u : 0u);
    }
}

TEST_F(EventSystemTest, AnElementWithoutSelectableInFrontOfAButtonYieldsTheButton) {
    Button& button = makeButton(canvasObject(), {.name = "button", .size = {300, 100}, .text = "Play"});
    // The label of the button is no target; this bare panel, drawn later, covers the button.
    makeImage(canvasObject(), {.name = "glass", .size = {500, 500}});
    // The list keeps the glass in front; skipping it is left to firstSelectable, so a caller can
    // still see what covers the control.
    const auto hits = events->raycastAll(pixelOnCanvas({0, 0}));
    ASSERT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("glass", "button"));

    const auto found = EventSystem::firstSelectable(hits);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->selectable, &button);
    // The returned hit belongs to the button, not to the glass that came first in the list.
    EXPECT_EQ(found->hit.object.get(), &button.object());
}

TEST_F(EventSystemTest, AHitOnAChildFindsTheSelectableOfItsNearestAncestor) {
    // Measured from the centre, outer reaches 300, inner 150 and the icon 25. So (250, 250) is in
    // outer alone and x = 450 is outside everything.
    Button& outer = makeButton(canvasObject(), {.name = "outer", .size = {600, 600}});
    Button& inner = makeButton(outer.object(), {.name = "inner", .size = {300, 300}});
    Image& icon = makeImage(inner.object(), {.name = "icon", .size = {50, 50}});

    auto found = EventSystem::firstSelectable(events->raycastAll(pixelOnCanvas({0, 0})));
    ASSERT_TRUE(found.has_value());
    // The hit still names the icon that was struck, while the selectable comes from the closest
    // ancestor that has one, inner and not outer.
    EXPECT_EQ(found->hit.object.get(), &icon.object());
    EXPECT_EQ(found->selectable, &inner);

    found = EventSystem::firstSelectable(events->raycastAll(pixelOnCanvas({250, 250})));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->selectable, &outer);
    EXPECT_FALSE(EventSystem::firstSelectable(events->raycastAll(pixelOnCanvas({450, 0}))).has_value());
}

TEST_F(EventSystemTest, RaycastTargetOffMakesAGraphicTransparent) {
    makeButton(canvasObject(), {.name = "button", .size = {300, 100}});
    Image& reticle = makeImage(canvasObject(), {.name = "reticle", .size = {20, 20}});
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("reticle", "button"));
    // Takes effect on the next raycast without a step, and the button behind becomes the front
    // hit.
    reticle.hitTestable = false;
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("button"));
}

TEST_F(EventSystemTest, InactiveOrDisabledThingsAreNeverHit) {
    Image& group = makeImage(canvasObject(), {.name = "group", .size = {400, 400}});
    Image& child = makeImage(group.object(), {.name = "child", .size = {100, 100}});
    // Last in drawing order, so it heads the list as soon as it is switched on.
    Image& hidden = makeImage(canvasObject(), {.name = "hidden", .size = {100, 100}, .active = false});
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("child", "group"));

    hidden.object().setActive(true);
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("hidden", "child", "group"));
    // The object stays active here; disabling the image component alone is enough to take it out.
    hidden.setEnabled(false);
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("child", "group"));

    group.object().setActive(false); // takes its child with it
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), IsEmpty());
    group.object().setActive(true);
    child.object().setActive(false);
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("group"));

    // The canvas component and the canvas object are switched off one at a time, since either must
    // stop all hits below it.
    canvas->setEnabled(false);
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), IsEmpty());
    canvas->setEnabled(true);
    canvasObject().setActive(false);
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), IsEmpty());
}

TEST_F(EventSystemTest, NearerWorldCanvasesComeFirstAndCoplanarOnesBySortingOrder) {
    makeImage(canvasObject(), {.name = "far", .size = {400, 400}});
    // Nearer at z = 1, while the other three canvases share the plane z = 2 and can only be told
    // apart by sorting order.
    Canvas& near = makeCanvas(engine, {.name = "NearCanvas", .position = {0, 0, 1}, .size = {400, 400}});
    makeImage(near.object(), {.name = "near", .size = {400, 400}});
    Canvas& beside =
        makeCanvas(engine, {.name = "Beside", .position = {0, 0, 2}, .size = {400, 400}, .sortingOrder = -1});
    makeImage(beside.object(), {.name = "beside", .size = {400, 400}});
    Canvas& over =
        makeCanvas(engine, {.name = "Over", .position = {0, 0, 2}, .size = {400, 400}, .sortingOrder = 2});
    makeImage(over.object(), {.name = "over", .size = {400, 400}});

    // The point on the camera's axis passes through all four canvases. Distance decides first,
    // then the higher sorting order: 2, the default of the first canvas, then -1. Creation order
    // was far, near, beside, over, so it cannot explain the result.
    EXPECT_THAT(namesUnder(pixelOf({0, 0, 2})), ElementsAre("near", "over", "far", "beside"));
}

TEST_F(EventSystemTest, CanvasesBehindTheCameraOrBeyondItsFarClipAreNotHit) {
    // Large and centred on the axis, so the ray's line extended backwards would meet it.
    Canvas& behind = makeCanvas(engine, {.name = "Behind", .position = {0, 0, -2}, .size = {4000, 4000}});
    makeImage(behind.object(), {.name = "behind", .size = {4000, 4000}});
    makeImage(canvasObject(), {.name = "ahead", .size = {100, 100}});
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), ElementsAre("ahead"));
    // The canvas is 2 m away and now lies beyond the clip distance.
    camera->farClip = 1.5f;
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, 0})), IsEmpty());
}

TEST_F(EventSystemTest, TurnedCameraAndTurnedScaledCanvasHitTheRightElement) {
    // A canvas to the camera's right, facing it; the camera turns to look at it.
    const Quat right = glm::angleAxis(glm::radians(90.0f), kUp);
    Canvas& side = makeCanvas(engine, {.name = "Side",
                                       .position = {3, 0, 0},
                                       .rotation = right,
                                       .size = {1000, 1000},
                                       .metresPerUnit = 0.002f});
    // The pivots make the two tiles meet at the canvas centre: left covers x from -100 to 0, right
    // from 0 to 100. A mirrored mapping would swap the names.
    makeImage(side.object(), {.name = "left", .pivot = {1, 0.5f}, .size = {100, 100}});
    makeImage(side.object(), {.name = "right", .pivot = {0, 0.5f}, .size = {100, 100}});
    camera->transform().setRotation(right);
    // Canvas +x is world -z here; 50 units at 2 mm each.
    EXPECT_THAT(namesUnder(pixelOf(side.transform().transformPoint({50, 0, 0}))), ElementsAre("right"));
    EXPECT_THAT(namesUnder(pixelOf(side.transform().transformPoint({-50, 0, 0}))), ElementsAre("left"));
    EXPECT_THAT(side.transform().transformPoint({50, 0, 0}), Near(Vec3(3, 0, -0.1f)));
    // The elements scale with their transform: a tile grown to twice its size is hit twice as far out.
    auto& tile = makeImage(side.object(), {.name = "tile", .position = {300, 0}, .size = {100, 100}});
    // The tile covers 250 to 350 around its centre at 300, so 390 misses; at twice the scale it
    // covers 200 to 400.
    EXPECT_THAT(namesUnder(pixelOf(side.transform().transformPoint({390, 0, 0}))), IsEmpty());
    tile.transform().setLocalScale(Vec3(2.0f));
    EXPECT_THAT(namesUnder(pixelOf(side.transform().transformPoint({390, 0, 0}))), ElementsAre("tile"));
}

TEST_F(EventSystemTest, ScreenCanvasIsHitInPixelsBeforeEveryWorldCanvas) {
    makeImage(canvasObject(), {.name = "world", .size = {1000, 1000}});
    Canvas& screen =
        makeCanvas(engine, {.name = "Screen", .space = CanvasSpace::Screen, .size = {1000, 1000}});
    // Anchored and pivoted at the top right of a 1000 pixel square, it covers x from 900 to 1000
    // and y from 950 to 1000.
    makeImage(
        screen.object(),
        {.name = "corner", .anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {100, 50}});
    // The anchors stretch from the left to the right edge and the width of 0 is added to that, so
    // the bar is as wide as the screen and 80 pixels high.
    makeImage(screen.object(),
              {.name = "bar", .anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 80}});
    EXPECT_THAT(namesUnder({950, 975}), ElementsAre("corner")); // the world canvas ends at 625 px
    EXPECT_THAT(namesUnder({500, 40}), ElementsAre("bar"));
    EXPECT_THAT(namesUnder({500, 500}), ElementsAre("world")); // the screen canvas itself draws nothing
    // Without a camera only the screen canvas can be hit.
    camera->setEnabled(false);
    EXPECT_THAT(namesUnder({500, 40}), ElementsAre("bar"));
    EXPECT_THAT(namesUnder({500, 500}), IsEmpty());
}

TEST_F(EventSystemTest, PointerEventsGoToTheNearestHandlerUpTheHierarchy) {
    Button& button = makeButton(canvasObject(), {.name = "button", .size = {300, 100}, .text = "Go"});
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    // The label created for the button's text; it is a child of the button.
    Object& label = *engine.find("Text");
    PointerEvent event(*events);

    // The three calls differ in reach: eventHandler only looks for the receiver going up, execute
    // tries just the given object, and executeHierarchy goes up and delivers. Only the last raises
    // the click count.
    EXPECT_EQ(eventHandler(label, PointerEventType::Click), &button.object());
    EXPECT_FALSE(execute(label, PointerEventType::Click, event)); // the label itself handles nothing
    EXPECT_EQ(executeHierarchy(label, PointerEventType::Click, event), &button.object());
    EXPECT_EQ(clicks, 1);
    // No ancestor handles drags, so both the search and the delivery return null.
    EXPECT_EQ(eventHandler(label, PointerEventType::Drag), nullptr);
    EXPECT_EQ(executeHierarchy(label, PointerEventType::Drag, event), nullptr);

    button.object().setActive(false);
    // The button still has its click handler, but an inactive object receives no events.
    EXPECT_FALSE(execute(button.object(), PointerEventType::Click, event));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, FindsTheCurrentEventSystemAndItsCamera) {
    EXPECT_EQ(EventSystem::current(engine), events);
    EXPECT_EQ(events->camera(), camera);
    Object& other = engine.createObject({.name = "Other", .position = {0, 0, 5}});
    Camera& second = other.addComponent<Camera>();
    // An explicitly set event camera replaces the one found before.
    events->eventCamera = Ref<Camera>(&second);
    EXPECT_EQ(events->camera(), &second);
    // The middle of the 1000 pixel screen, so the ray leaves the second camera straight along its
    // forward axis.
    const auto ray = events->screenPointToRay({500, 500});
    ASSERT_TRUE(ray.has_value());
    EXPECT_THAT(ray->origin, Near(Vec3(0, 0, 5)));
    EXPECT_THAT(ray->direction, Near(kForward));
    events->object().setActive(false);
    EXPECT_EQ(EventSystem::current(engine), nullptr);
}

} // namespace
} // namespace engine::ui::testing
