#include "platform/desktop/frame_limiter.hpp"

#include <gtest/gtest.h>

namespace platform::desktop {
namespace {

using Clock = FrameLimiter::Clock;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

// A clock that the test moves by hand: the limiter only ever sees its readings.
struct FakeClock {
    Clock::time_point now{std::chrono::hours(1)};
};

TEST(FrameLimiterTest, DeadlinesStayOnTheExactScheduleOverALongRun) {
    FrameLimiter limiter(60);
    FakeClock clock;
    // The schedule starts when the first frame ends.
    const Clock::time_point start = clock.now;
    // 10 000 frames, each taking a varying part of the period; the loop sleeps until each deadline.
    for (std::int64_t k = 1; k <= 10'000; ++k) {
        if (k > 1)
            clock.now += microseconds(3'000 + (k * 7'919) % 9'000);
        const Clock::time_point deadline = limiter.deadline(clock.now);
        const auto expected = start + nanoseconds(k * 1'000'000'000LL / 60);
        ASSERT_EQ(deadline, expected) << "frame " << k;
        clock.now = deadline;
    }
    EXPECT_EQ(limiter.restarts(), 0u);
}

TEST(FrameLimiterTest, ASlightlyLateFrameGoesAtOnceAndTheNextCatchUp) {
    FrameLimiter limiter(50); // 20 ms
    FakeClock clock;
    const Clock::time_point start = clock.now;
    EXPECT_EQ(limiter.deadline(clock.now), start + microseconds(20'000));
    clock.now = start + microseconds(20'000 + 25'000); // frame 2 was due at 40 ms, ends at 45
    EXPECT_EQ(limiter.deadline(clock.now), clock.now);
    clock.now = start + microseconds(50'000); // frame 3 due at 60 ms: a shorter sleep makes up for it
    EXPECT_EQ(limiter.deadline(clock.now), start + microseconds(60'000));
    EXPECT_EQ(limiter.restarts(), 0u);
}

TEST(FrameLimiterTest, AFrameMoreThanAPeriodLateStartsANewScheduleInsteadOfRushing) {
    FrameLimiter limiter(50);
    FakeClock clock;
    const Clock::time_point start = clock.now;
    limiter.deadline(clock.now);
    clock.now = start + microseconds(500'000); // a stall of half a second
    EXPECT_EQ(limiter.deadline(clock.now), clock.now);
    EXPECT_EQ(limiter.restarts(), 1u);
    const Clock::time_point restart = clock.now;
    clock.now += microseconds(1'000);
    EXPECT_EQ(limiter.deadline(clock.now), restart + microseconds(20'000));
}

TEST(FrameLimiterTest, ZeroOrLessIsUncapped) {
    for (int cap : {0, -5}) {
        FrameLimiter limiter(cap);
        FakeClock clock;
        for (int i = 0; i < 3; ++i) {
            clock.now += microseconds(100);
            EXPECT_EQ(limiter.deadline(clock.now), clock.now);
        }
        EXPECT_EQ(limiter.framesPerSecond(), 0);
    }
}

} // namespace
} // namespace platform::desktop
