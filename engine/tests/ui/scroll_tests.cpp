#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/touch_input.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::ui::testing {
namespace {

// A portrait screen canvas of 1080 x 1920 units, as the storage screen has.
class Screen : public ::testing::Test {
protected:
    Screen() {
        engine.createObject({.name = "Camera", .tag = std::string(Camera::kViewCameraTag)})
            .addComponent<Camera>();
        events = &engine.createObject("EventSystem").addComponent<EventSystem>();
        screen = &makeCanvas(engine,
                             {.name = "Screen", .space = CanvasSpace::Screen, .size = {1080, 1920}});
    }

    // An element pinned by its bottom-left corner at `at` (canvas units from the bottom left).
    Object& element(Object& parent, const std::string& name, Vec2 at, Vec2 size) {
        return makeElement(parent, {.name = name,
                                    .anchorMin = {0, 0},
                                    .anchorMax = {0, 0},
                                    .pivot = {0, 0},
                                    .position = at,
                                    .size = size});
    }
    std::vector<std::string> hitNames(Vec2 at) {
        std::vector<std::string> names;
        for (const UiHit& hit : events->raycastAll(at))
            names.push_back(hit.object.get()->name());
        return names;
    }

    Engine engine;
    EventSystem* events = nullptr;
    Canvas* screen = nullptr;
};

using Masks = Screen;

// The mask is 400 x 400 units at (100, 100); the quad is a 200 x 200 image whose texture coordinates run
// from 0 to 1.
TEST_F(Masks, AQuadIsCutToTheMaskWithItsTextureCoordinatesOrDroppedWhenOutside) {
    Object& area = element(screen->object(), "area", {100, 100}, {400, 400});
    area.addComponent<ClipRect>();
    struct Case {
        Vec2 at;
        bool kept;
        Vec2 min, max;     // world corners left after the cut
        Vec2 uvMin, uvMax; // and their texture coordinates
    };
    const Case cases[] = {
        {{200, 200}, true, {200, 200}, {400, 400}, {0, 0}, {1, 1}},      // inside: whole
        {{400, 150}, true, {400, 150}, {500, 350}, {0, 0}, {0.5f, 1}},   // over the right edge
        {{150, 0}, true, {150, 100}, {350, 200}, {0, 0.5f}, {1, 1}},     // over the bottom edge
        {{0, 450}, true, {100, 450}, {200, 500}, {0.5f, 0}, {1, 0.25f}}, // over a corner
        {{0, 0}, true, {100, 100}, {200, 200}, {0.5f, 0.5f}, {1, 1}},    // over the other corner
        {{200, 500}, false, {}, {}, {}, {}},                             // touching the top edge
        {{200, 700}, false, {}, {}, {}, {}},                             // well above it
        {{-300, 200}, false, {}, {}, {}, {}},                            // beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        Image& image = makeImage(area, {.name = "quad",
                                        .anchorMin = {0, 0},
                                        .anchorMax = {0, 0},
                                        .pivot = {0, 0},
                                        .position = c.at - Vec2(100, 100),
                                        .size = {200, 200}});
        ClipQuad quad{image.worldCorners(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}};
        ASSERT_EQ(clipToMasks(image.object(), quad), c.kept);
        if (c.kept) {
            EXPECT_NEAR(quad.corners[0].x, c.min.x, 1e-3f);
            EXPECT_NEAR(quad.corners[0].y, c.min.y, 1e-3f);
            EXPECT_NEAR(quad.corners[2].x, c.max.x, 1e-3f);
            EXPECT_NEAR(quad.corners[2].y, c.max.y, 1e-3f);
            EXPECT_NEAR(quad.uv[0].x, c.uvMin.x, 1e-5f);
            EXPECT_NEAR(quad.uv[0].y, c.uvMin.y, 1e-5f);
            EXPECT_NEAR(quad.uv[2].x, c.uvMax.x, 1e-5f);
            EXPECT_NEAR(quad.uv[2].y, c.uvMax.y, 1e-5f);
            // The other two corners stay on the cut rectangle.
            EXPECT_NEAR(quad.corners[1].x, c.min.x, 1e-3f);
            EXPECT_NEAR(quad.corners[3].y, c.min.y, 1e-3f);
        }
        engine.destroy(image.object());
        engine.step(0.02f);
    }
}

TEST_F(Masks, AreCountedInTheirOwnEngineWhileTheyLast) {
    Engine other;
    EXPECT_FALSE(ClipRect::anyAttached(engine));
    Object& area = element(screen->object(), "area", {100, 100}, {400, 400});
    area.addComponent<ClipRect>();
    EXPECT_TRUE(ClipRect::anyAttached(engine));
    EXPECT_FALSE(ClipRect::anyAttached(other)) << "another engine's masks are not this one's";
    Object& copy = engine.clone(area, &screen->object());
    engine.destroy(area);
    engine.step(0.02f);
    EXPECT_TRUE(ClipRect::anyAttached(engine)) << "the clone's mask is still there";
    engine.destroy(copy);
    engine.step(0.02f);
    EXPECT_FALSE(ClipRect::anyAttached(engine));
}

TEST_F(Masks, NestedMasksBothCutADisabledOneCutsNothing) {
    Object& outer = element(screen->object(), "outer", {0, 0}, {500, 500});
    ClipRect& outerMask = outer.addComponent<ClipRect>();
    Object& inner = element(outer, "inner", {300, 300}, {500, 500}); // reaches past the outer one
    inner.addComponent<ClipRect>();
    Image& image = makeImage(inner, {.name = "quad",
                                     .anchorMin = {0, 0},
                                     .anchorMax = {0, 0},
                                     .pivot = {0, 0},
                                     .position = {-100, -100},
                                     .size = {400, 400}});
    ClipQuad quad{image.worldCorners(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}};
    ASSERT_TRUE(clipToMasks(image.object(), quad));
    EXPECT_NEAR(quad.corners[0].x, 300, 1e-3f); // the inner mask's edge
    EXPECT_NEAR(quad.corners[2].x, 500, 1e-3f); // the outer mask's edge
    EXPECT_NEAR(quad.corners[2].y, 500, 1e-3f);
    EXPECT_FALSE(insideMasks(image.object(), {550, 400, 0}));
    outerMask.setEnabled(false);
    EXPECT_TRUE(insideMasks(image.object(), {550, 400, 0}));
}

TEST_F(Masks, ACastHitsAMaskedGraphicOnlyWhereItShows) {
    Object& area = element(screen->object(), "area", {100, 100}, {400, 400});
    area.addComponent<ClipRect>();
    Image& row = makeImage(area, {.name = "row",
                                  .anchorMin = {0, 0},
                                  .anchorMax = {0, 0},
                                  .pivot = {0, 0},
                                  .position = {0, 300},
                                  .size = {400, 300}}); // half of it sticks out above the area
    (void)row;
    makeImage(screen->object(), {.name = "below", // something the row would cover outside the area
                                 .anchorMin = {0, 0},
                                 .anchorMax = {0, 0},
                                 .pivot = {0, 0},
                                 .position = {100, 450},
                                 .size = {400, 200}});
    EXPECT_EQ(hitNames({300, 450}), (std::vector<std::string>{"below", "row"}));
    EXPECT_EQ(hitNames({300, 550}), (std::vector<std::string>{"below"}));
    EXPECT_EQ(hitNames({300, 499}), (std::vector<std::string>{"below", "row"}));
}

// A list of 20 rows of 100 units, 10 units apart, in a viewport 300 units high at (100, 500): three
// rows show at rest. Each row is a button that counts its clicks.
class Scrolling : public Screen {
protected:
    Scrolling() {
        viewport = &element(screen->object(), "viewport", {100, 500}, {600, 300});
        viewport->addComponent<ClipRect>();
        viewport->addComponent<Image>().colour = {0, 0, 0, 0};
        content = &makeElement(*viewport,
                               {.name = "content", .anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
        Image& bar = makeImage(*viewport, {.name = "bar",
                                           .anchorMin = {1, 1},
                                           .anchorMax = {1, 1},
                                           .pivot = {1, 1},
                                           .size = {8, 50},
                                           .active = false,
                                           .hitTestable = false});
        indicator = &bar.object();
        scroll = &viewport->addComponent<ScrollArea>();
        scroll->content = content;
        scroll->indicator = indicator;
        addRows(20);
    }

    void addRows(int count) {
        for (int i = 0; i < count; ++i) {
            const int index = int(rows.size());
            Button& row = makeButton(*content, {.name = "row" + std::to_string(index),
                                                .anchorMin = {0, 1},
                                                .anchorMax = {0, 1},
                                                .pivot = {0, 1},
                                                .position = {0, -110.0f * float(index)},
                                                .size = {500, 100}});
            row.onClick.addListener([this, index] { clicks.push_back(index); });
            rows.push_back(&row);
        }
        engine.step(0.02f); // the list measures its rows again
    }

    void drag(std::vector<Vec2> path) {
        for (const Vec2& at : path)
            router.update(events, {{.id = 0, .position = at}});
        router.update(events, {});
    }

    Object* viewport = nullptr;
    Object* content = nullptr;
    Object* indicator = nullptr;
    ScrollArea* scroll = nullptr;
    std::vector<Button*> rows;
    std::vector<int> clicks;
    TouchRouter router;
};

TEST_F(Scrolling, ATapStillClicksTheRowUnderItEvenWithAWobbleUnderTheThreshold) {
    EXPECT_EQ(scroll->maxScrollOffset(), 20 * 110 - 10 - 300);
    drag({{300, 750}});
    drag({{300, 640}, {305, 650}, {300, 630}});
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_EQ(scroll->scrollOffset(), 0.0f);
}

TEST_F(Scrolling, ADragMovesTheRowsWithTheFingerAndClicksNothing) {
    drag({{300, 750}, {300, 760}, {300, 800}, {300, 970}}); // up by 220 units, past the viewport's top
    EXPECT_TRUE(clicks.empty());
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 220.0f);
    EXPECT_FALSE(rows[0]->pressed()) << "the row the drag began on is let go once the list scrolls";
    EXPECT_FALSE(rows[0]->pointerInside());
    // Row 2 has moved up from 500..600 to 720..820: its lower part shows, the rest is cut off.
    EXPECT_EQ(hitNames({300, 750}).front(), "row2");
    EXPECT_EQ(hitNames({300, 810}).size(), 0u) << "above the viewport nothing of the list is hit";
    // A tap now clicks the row that has scrolled under it.
    drag({{300, 600}});
    EXPECT_EQ(clicks, (std::vector<int>{3}));
}

TEST_F(Scrolling, TheOffsetClampsAtBothEnds) {
    drag({{300, 780}, {300, 600}}); // the finger down at the top: nothing lies above the first row
    EXPECT_EQ(scroll->scrollOffset(), 0.0f);
    for (int i = 0; i < 10; ++i)
        drag({{300, 510}, {300, 540}, {300, 790}});
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->maxScrollOffset());
    // The last row's bottom sits on the viewport's bottom and is the row hit there.
    EXPECT_EQ(hitNames({300, 505}).front(), "row19");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Scrolling, ADragThatBeginsBetweenRowsScrollsToo) {
    drag({{650, 600}, {650, 700}}); // right of the rows, on the viewport itself
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 100.0f);
}

TEST_F(Scrolling, TheIndicatorShowsTheShareInViewAndFollowsTheOffset) {
    ASSERT_TRUE(indicator->isActive());
    auto* bar = indicator->getComponent<UiRect>();
    const float max = scroll->maxScrollOffset();
    EXPECT_NEAR(bar->size().y, 300.0f * 300.0f / (300.0f + max), 1e-3f);
    EXPECT_EQ(bar->offset().y, 0.0f);
    scroll->setScrollOffset(max);
    EXPECT_NEAR(bar->offset().y, -(300.0f - bar->size().y), 1e-3f);
}

TEST_F(Scrolling, ContentThatFitsNeitherScrollsNorTakesTaps) {
    for (std::size_t i = 2; i < rows.size(); ++i)
        engine.destroy(rows[i]->object());
    rows.resize(2);
    engine.step(0.02f);
    engine.step(0.02f); // measured once the rows have gone
    EXPECT_EQ(scroll->maxScrollOffset(), 0.0f);
    EXPECT_FALSE(indicator->isActive());
    drag({{300, 750}, {300, 700}, {300, 745}}); // a wandering tap on the first row clicks as before
    EXPECT_EQ(clicks, (std::vector<int>{0}));
    EXPECT_EQ(scroll->scrollOffset(), 0.0f);
}

TEST_F(Scrolling, AListThatShrinksUnderItsOffsetIsClampedToTheNewEnd) {
    scroll->setScrollOffset(scroll->maxScrollOffset());
    for (std::size_t i = 5; i < rows.size(); ++i)
        engine.destroy(rows[i]->object());
    rows.resize(5);
    engine.step(0.02f);
    engine.step(0.02f);
    EXPECT_FLOAT_EQ(scroll->maxScrollOffset(), 5 * 110 - 10 - 300);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->maxScrollOffset());
}

// The same list under the engine's own touch routing, a frame at a time at 60 frames a second, so that
// the finger's speed is known.
class Gliding : public Scrolling {
protected:
    Gliding() { engine.createObject("Touch").addComponent<TouchInput>(); }

    void frame(std::vector<Touch> touches = {}) {
        engine.input().touches = std::move(touches);
        engine.step(1.0f / 60.0f);
    }
    // Up by `step` units a frame for `frames` frames from y 520, then lifted.
    void flick(float step, int frames) {
        for (int i = 0; i <= frames; ++i)
            frame({{.id = 0, .position = {300, 520 + step * float(i)}}});
        frame();
    }
};

TEST_F(Gliding, AListLetGoWhileMovingGlidesOnSlowsDownAndStops) {
    flick(30, 6); // 1,800 units a second
    const float released = scroll->scrollOffset();
    EXPECT_NEAR(released, 180.0f, 30.0f);
    EXPECT_GT(scroll->glideSpeed(), 1000.0f);
    float last = released, lastStep = 1e9f;
    for (int i = 0; i < 30; ++i) {
        frame();
        const float stepped = scroll->scrollOffset() - last;
        EXPECT_GE(stepped, 0.0f);
        EXPECT_LE(stepped, lastStep) << "it slows down";
        lastStep = stepped;
        last = scroll->scrollOffset();
    }
    EXPECT_GT(last, released + 300.0f);
    for (int i = 0; i < 600 && scroll->glideSpeed() != 0.0f; ++i)
        frame();
    EXPECT_EQ(scroll->glideSpeed(), 0.0f);
    EXPECT_LT(scroll->scrollOffset(), scroll->maxScrollOffset());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Gliding, ATapOnAGlidingListStopsItAndClicksNothingThenTheNextTapClicks) {
    flick(30, 6);
    frame();
    ASSERT_GT(scroll->glideSpeed(), 0.0f);
    frame({{.id = 0, .position = {300, 750}}});
    const float stopped = scroll->scrollOffset();
    EXPECT_EQ(scroll->glideSpeed(), 0.0f);
    frame();
    frame();
    EXPECT_EQ(scroll->scrollOffset(), stopped);
    EXPECT_TRUE(clicks.empty());
    frame({{.id = 0, .position = {300, 750}}});
    frame();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Gliding, AGlideStopsAtTheEndAndAFingerThatRestsBeforeLiftingLetsGoWithoutOne) {
    flick(200, 6); // 12,000 units a second: far more than the list holds
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->maxScrollOffset());
    EXPECT_EQ(scroll->glideSpeed(), 0.0f);

    scroll->setScrollOffset(0.0f);
    for (int i = 0; i <= 6; ++i)
        frame({{.id = 0, .position = {300, 520 + 30.0f * float(i)}}});
    for (int i = 0; i < 12; ++i) // held still for a fifth of a second
        frame({{.id = 0, .position = {300, 700}}});
    const float held = scroll->scrollOffset();
    frame();
    frame();
    EXPECT_EQ(scroll->scrollOffset(), held);
}

} // namespace
} // namespace engine::ui::testing
