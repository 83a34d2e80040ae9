/*
 * Converts between time-span text and signed 32-bit milliseconds. Parsing trims the text, splits
 * it into digit runs with a cursor that only moves forward, assigns the runs to fields by their
 * number and separators, and leaves range checks and arithmetic to one shared function. Text that
 * does not fit gives kNoTime instead of an exception. Formatting writes days, hours, minutes and
 * seconds with a seven-digit fraction, a form the parser also accepts.
 */
#include "subtitles/time_span.hpp"

#include "subtitles/text.hpp"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace subtitles {

namespace {

constexpr std::uint64_t kMaxDays = 10'675'199;
constexpr std::uint64_t kTooLarge = std::numeric_limits<std::uint64_t>::max();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a digit run, saturated so that a run of any length stays out of every range.
std::uint64_t digitsValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so the value is below 2^32 before the next multiplication and
        // cannot overflow 64 bits. An empty run gives 0, which is how absent fields count as zero.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return kTooLarge;
        }
    }
    return value;
}

std::string_view takeDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return text.substr(start, at - start);
}

// Moves the cursor only on a match, so a failed attempt can be followed by another.
bool take(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

std::int32_t timeSpanMilliseconds(const TimeSpanFields& fields) {
    const std::uint64_t days = digitsValue(fields.days);
    const std::uint64_t hours = digitsValue(fields.hours);
    const std::uint64_t minutes = digitsValue(fields.minutes);
    const std::uint64_t seconds = digitsValue(fields.seconds);
    // Hours, minutes and seconds do not carry over: 24 hours or 60 minutes is rejected. The limit
    // on days also keeps the 64-bit total below from overflowing.
    if (days > kMaxDays || hours > 23 || minutes > 59 || seconds > 59 || fields.fraction.size() > 7) {
        return kNoTime;
    }
    // The fraction is in 100 ns ticks, then truncated to whole milliseconds.
    std::uint64_t ticks = digitsValue(fields.fraction);
    // Pads to seven digits so that position counts: "76" becomes 7,600,000 ticks, or 760 ms, while
    // "076" gives 76 ms.
    for (std::size_t k = fields.fraction.size(); k < 7; ++k) {
        ticks *= 10;
    }
    const std::uint64_t total = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + ticks / 10'000;
    // The 32-bit result reaches just under 25 days, far less than the day limit above allows.
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return kNoTime;
    }
    const auto value = static_cast<std::int32_t>(total);
    return fields.negative ? -value : value;
}

std::int32_t parseTimeSpanMilliseconds(std::string_view text) {
    text = trimWhiteSpace(text);
    std::size_t at = 0;
    TimeSpanFields fields;
    fields.negative = take(text, at, '-');

    std::string_view numbers[4];
    std::size_t count = 0;
    numbers[count++] = takeDigits(text, at);
    if (numbers[0].empty()) {
        return kNoTime;
    }
    bool endsInSeconds = false;
    // A dot right after the first number makes it days (D.H:M[:S]); a dot anywhere else can only
    // start the fraction of the seconds.
    if (at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1]) &&
        text.find(':', at) != std::string_view::npos) {
        // "1.02:30" is 1 day, 2 hours and 30 minutes, 95,400,000 ms. The hours need no empty check
        // because a digit after the dot was already required.
        ++at;
        fields.days = numbers[0];
        fields.hours = takeDigits(text, at);
        if (!take(text, at, ':') || (fields.minutes = takeDigits(text, at)).empty()) {
            return kNoTime;
        }
        if (take(text, at, ':')) {
            if ((fields.seconds = takeDigits(text, at)).empty()) {
                return kNoTime;
            }
            endsInSeconds = true;
        }
    } else {
        // Stops after four numbers; a further colon stays unread and fails the end-of-text check.
        while (count < 4 && take(text, at, ':')) {
            if ((numbers[count++] = takeDigits(text, at)).empty()) {
                return kNoTime;
            }
        }
        switch (count) {
        // A bare number is days, so "2" gives 172,800,000 ms; two numbers are hours and minutes,
        // not minutes and seconds.
        case 1:
            fields.days = numbers[0];
            break;
        case 2:
            fields.hours = numbers[0];
            fields.minutes = numbers[1];
            break;
        case 3:
            fields.hours = numbers[0];
            fields.minutes = numbers[1];
            fields.seconds = numbers[2];
            endsInSeconds = true;
            break;
        default:
            fields.days = numbers[0];
            fields.hours = numbers[1];
            fields.minutes = numbers[2];
            fields.seconds = numbers[3];
            endsInSeconds = true;
            break;
        }
    }
    // A fraction is read only after seconds, and its dot must be followed by a digit.
    if (endsInSeconds && take(text, at, '.') && (fields.fraction = takeDigits(text, at)).empty()) {
        return kNoTime;
    }
    // Anything left over rejects the whole text, such as the ".5" of "1.5", where no colon follows
    // to make the 1 a day count.
    if (at != text.size()) {
        return kNoTime;
    }
    return timeSpanMilliseconds(fields);
}

std::string formatTimeSpanLong(std::int32_t milliseconds) {
    const bool negative = milliseconds < 0;
    // Widened before negating, since the lowest 32-bit value has no positive 32-bit counterpart.
    const std::uint64_t total = negative
                                    ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(milliseconds))
                                    : static_cast<std::uint64_t>(milliseconds);
    const std::uint64_t ms = total % 1000;
    const std::uint64_t s = total / 1000 % 60;
    const std::uint64_t m = total / 60'000 % 60;
    const std::uint64_t h = total / 3'600'000 % 24;
    const std::uint64_t d = total / 86'400'000;
    char buffer[48];
    // The literal 0000 extends milliseconds to seven digits. Days are written even when zero:
    // 3,723,004 becomes "0:01:02:03.0040000".
    std::snprintf(buffer, sizeof buffer, "%s%llu:%02llu:%02llu:%02llu.%03llu0000", negative ? "-" : "",
                  static_cast<unsigned long long>(d), static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(m), static_cast<unsigned long long>(s),
                  static_cast<unsigned long long>(ms));
    return buffer;
}

} // namespace subtitles
