#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace subtitles {

/// The value a rejected time text reads as.
inline constexpr std::int32_t kNoTime = -1;

/// Reads a duration written as time-span text with the culture-invariant rules: optional white
/// space around, an optional leading minus, then D, H:M, H:M:S, D.H:M, D.H:M:S or D:H:M:S
/// (a shape ending in S may carry a dot and 1 to 7 fraction digits), with H 0-23, M and S 0-59 and
/// D at most 10,675,199. Returns whole milliseconds truncated toward zero, or `kNoTime` for text
/// that is rejected or whose milliseconds do not fit 32 bits.
std::int32_t parseTimeSpanMilliseconds(std::string_view text);

/// A duration's fields as written, before the range rules apply: each a run of ASCII digits (empty
/// for a field the shape lacks), `fraction` the digits after the seconds' dot.
struct TimeSpanFields {
    bool negative = false;
    std::string_view days, hours, minutes, seconds, fraction;
};

/// Applies the time-span range rules to fields of a recognised shape: milliseconds, or `kNoTime`.
std::int32_t timeSpanMilliseconds(const TimeSpanFields& fields);

/// Formats milliseconds as a duration in the general long form, [-]d:hh:mm:ss.fffffff.
std::string formatTimeSpanLong(std::int32_t milliseconds);

} // namespace subtitles
