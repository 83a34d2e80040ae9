/*
 * Turns the camera in a built theatre scene, steps simulated frames and checks which seat's
 * indicator shows and what choosing a seat changes. Each test starts with enter, which builds the
 * scene and fills the handles in t; a run must follow each turn of the camera before the
 * indicators are checked.
 */
#include "theatre_test_support.hpp"

namespace app::test {
namespace {

using SelectSeatTest = TheatreTest;

TEST_F(SelectSeatTest, EachSeatHasItsOwnHiddenIndicatorAtTheSeat) {
    enter("theatre");
    for (engine::Object* seat : {t.seatA, t.seatB}) {
        SCOPED_TRACE(seat->name());
        EXPECT_EQ(seat->tag(), "seat");
        engine::Object* indicator = indicatorOf(seat);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->parent(), seat);
        EXPECT_EQ(indicator->transform().position(), seat->transform().position());
        EXPECT_FALSE(indicator->isActive());
    }
    EXPECT_NE(indicatorOf(t.seatA), indicatorOf(t.seatB));
}

TEST_F(SelectSeatTest, IndicatorFollowsTheGazeWhileNoSeatIsChosen) {
    enter("theatre");
    struct Case {
        const char* look;
        engine::Object* target; // null: into empty space
        bool a, b;
    };
    // Each row starts where the previous one left the indicators.
    const Case cases[] = {
        {"seat A", t.seatA, true, false},
        {"seat B", t.seatB, false, true},
        {"empty space keeps the last", nullptr, false, true},
        {"the wall hides", t.wall, false, false},
        {"seat A again", t.seatA, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        // From the viewpoint at (0, 2, -4), the line to (0, 5, 6) crosses the seats' plane z = 3
        // at y = 4.1, above their top edge at 0.5, so the gaze meets the wall and not a seat.
        if (c.target == t.wall)
            lookAt(*t.camera, engine::Vec3(0.0f, 5.0f, 6.0f));
        else if (c.target)
            lookAt(*t.camera, c.target->transform().position());
        else
            lookAlong(*t.camera, engine::kUp);
        run(1);
        EXPECT_EQ(indicatorOf(t.seatA)->isActive(), c.a);
        EXPECT_EQ(indicatorOf(t.seatB)->isActive(), c.b);
    }
}

TEST_F(SelectSeatTest, NoIndicatorOnceASeatIsChosenUntilTheSeatIsChanged) {
    enter("theatre");
    lookAt(*t.camera, t.seatA->transform().position());
    run(1);
    ASSERT_TRUE(indicatorOf(t.seatA)->isActive());
    seatOf(t.seatA).seat();
    // From the seat, look at the wall: the seats' colliders are off, so nothing shows.
    lookAt(*t.camera, engine::Vec3(0.0f, 0.0f, 6.0f));
    run(1);
    EXPECT_FALSE(indicatorOf(t.seatA)->isActive());
    EXPECT_FALSE(indicatorOf(t.seatB)->isActive());

    t.control->changeSeat();
    lookAt(*t.camera, t.seatB->transform().position());
    run(1);
    EXPECT_TRUE(indicatorOf(t.seatB)->isActive());
}

TEST_F(SelectSeatTest, GazeDwellChoosesTheSeat) {
    enter("theatre");
    // Set after enter, because each build makes a new pointer with this off.
    t.pointer->canSelect3d = true;
    lookAt(*t.camera, t.seatB->transform().position());
    // The cast drops any part frame and the three extra frames give the dwell room to finish: a
    // loadingTime of 1 s would run 50 + 3 = 53 frames.
    run(static_cast<int>(t.pointer->loadingTime / kFrame) + 3);
    EXPECT_EQ(evening(engine).seatSelected, t.seatB);
    EXPECT_EQ(t.control->seatSelected, t.seatB);
    EXPECT_TRUE(t.screen->isActive());
}

} // namespace
} // namespace app::test
