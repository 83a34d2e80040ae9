/*
 * Checks the conversion between time-span text and 32-bit milliseconds in both directions. Text
 * that is malformed, out of range or too long for the type reads as -1, while other negative
 * results are real times.
 */
#include "subtitles/time_span.hpp"

#include <gtest/gtest.h>

namespace subtitles {
namespace {

struct TimeSpanCase {
    const char* text;
    std::int32_t milliseconds;
};

// With a day part, 1.02:03 is 86,400 + 7,200 + 180 seconds, or 93,780,000 ms. Digits below a
// millisecond are cut off and not rounded, so .9999999 gives 999. The longest span that fits is
// 24.20:31:23.647; one millisecond more gives -1.
constexpr TimeSpanCase kTimeSpanCases[] = {
    // Shapes: a single number is days, two are hours and minutes.
    {"00:00:01.5", 1'500},
    {"0:00:01.2345", 1'234},
    {"1:2:3", 3'723'000},
    {"00:01", 60'000},
    {"5", 432'000'000},
    {"1.02:03", 93'780'000},
    {"1.02:03:04", 93'784'000},
    {"1:02:03:04", 93'784'000},
    {"1.02:03:04.5", 93'784'500},
    {"1:02:03:04.0000001", 93'784'000},
    {"0:00:00.9999999", 999},
    {"0000:0000:0001", 1'000},
    {" 0:00:02.00 ", 2'000},
    {"\t0:00:02\xC2\xA0", 2'000}, // tab before, no-break space after
    {"-0:00:01.5", -1'500},
    // Rejected: ranges, fraction length, separators, shapes.
    {"24:00:00", -1},
    {"00:00:01.12345678", -1},
    {"1:60:00", -1},
    {"0:00:60", -1},
    {"00:00:01,5", -1},
    {"00:00:01.", -1},
    {"1.5", -1},
    {"01:02.5", -1},
    {"1.02", -1},
    {"1:2:3:4:5", -1},
    {"", -1},
    {"   ", -1},
    {"-", -1},
    {"a", -1},
    {"1:", -1},
    {":1", -1},
    {"1 :2", -1},
    {"1:2:3x", -1},
    {"10675200", -1},
    {"99999999999999999999", -1},
    // Durations past 32-bit milliseconds are the no-time value rather than wrapping.
    {"24", 2'073'600'000},
    {"25", -1},
    {"24.20:31:23.647", 2'147'483'647},
    {"24.20:31:23.648", -1},
    {"10675199", -1},
};

TEST(TimeSpan, ReadsTheInvariantShapes) {
    for (const TimeSpanCase& c : kTimeSpanCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseTimeSpanMilliseconds(c.text), c.milliseconds);
    }
}

TEST(TimeSpan, FormatsTheLongForm) {
    EXPECT_EQ(formatTimeSpanLong(0), "0:00:00:00.0000000");
    EXPECT_EQ(formatTimeSpanLong(1'500), "0:00:00:01.5000000");
    // One day, 2 hours, 3 minutes, 4 seconds and 5 ms; the fraction has seven digits, so 5 ms
    // prints as 0050000.
    EXPECT_EQ(formatTimeSpanLong(93'784'005), "1:02:03:04.0050000");
    EXPECT_EQ(formatTimeSpanLong(-1), "-0:00:00:00.0010000");
    EXPECT_EQ(formatTimeSpanLong(2'147'483'647), "24:20:31:23.6470000");
    // The smallest 32-bit value has no positive counterpart in that type, so the formatter must
    // not negate it there. It is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(formatTimeSpanLong(-2'147'483'647 - 1), "-24:20:31:23.6480000");
}

} // namespace
} // namespace subtitles
