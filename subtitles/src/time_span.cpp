#include "subtitles/time_span.hpp"

#include "subtitles/text.hpp"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace subtitles {

namespace {

constexpr std::uint64_t kMaxDays = 10'675'199;

struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at == text.size(); }
    bool take(char c) {
        if (!done() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool peekDigitAfter(char c) const {
        return at + 1 < text.size() && text[at] == c && text[at + 1] >= '0' && text[at + 1] <= '9';
    }
    // A run of decimal digits; false when there is none or its value passes `limit`.
    bool number(std::uint64_t limit, std::uint64_t& value) {
        const std::size_t start = at;
        value = 0;
        while (!done() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            if (value > limit) {
                return false;
            }
            ++at;
        }
        return at > start;
    }
};

} // namespace

std::int32_t parseTimeSpanMilliseconds(std::string_view text) {
    Cursor c{trimWhiteSpace(text)};
    const bool negative = c.take('-');

    std::uint64_t numbers[4] = {};
    int count = 0;
    bool daysFirst = false; // D.H:M[:S]
    // The limit only keeps the arithmetic exact: range checks follow once the shape is known.
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    if (!c.number(kLimit, numbers[count++])) {
        return kNoTime;
    }
    if (c.peekDigitAfter('.') && c.text.find(':', c.at) != std::string_view::npos) {
        c.take('.');
        daysFirst = true;
        if (!c.number(kLimit, numbers[count++]) || !c.take(':') || !c.number(kLimit, numbers[count++])) {
            return kNoTime;
        }
        if (c.take(':') && !c.number(kLimit, numbers[count++])) {
            return kNoTime;
        }
    } else {
        while (count < 4 && c.take(':')) {
            if (!c.number(kLimit, numbers[count++])) {
                return kNoTime;
            }
        }
    }

    std::uint64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    bool endsInSeconds = false;
    if (daysFirst) {
        days = numbers[0];
        hours = numbers[1];
        minutes = numbers[2];
        seconds = count == 4 ? numbers[3] : 0;
        endsInSeconds = count == 4;
    } else if (count == 1) {
        days = numbers[0];
    } else if (count == 2) {
        hours = numbers[0];
        minutes = numbers[1];
    } else if (count == 3) {
        hours = numbers[0];
        minutes = numbers[1];
        seconds = numbers[2];
        endsInSeconds = true;
    } else {
        days = numbers[0];
        hours = numbers[1];
        minutes = numbers[2];
        seconds = numbers[3];
        endsInSeconds = true;
    }

    std::uint64_t fractionMs = 0;
    if (endsInSeconds && c.take('.')) {
        const std::size_t start = c.at;
        std::uint64_t ticks = 0; // 100 ns units
        while (!c.done() && c.text[c.at] >= '0' && c.text[c.at] <= '9') {
            if (c.at - start == 7) {
                return kNoTime;
            }
            ticks = ticks * 10 + static_cast<unsigned>(c.text[c.at] - '0');
            ++c.at;
        }
        const std::size_t digits = c.at - start;
        if (digits == 0) {
            return kNoTime;
        }
        for (std::size_t k = digits; k < 7; ++k) {
            ticks *= 10;
        }
        fractionMs = ticks / 10'000;
    }
    if (!c.done() || days > kMaxDays || hours > 23 || minutes > 59 || seconds > 59) {
        return kNoTime;
    }

    const std::uint64_t total = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + fractionMs;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return kNoTime;
    }
    const auto value = static_cast<std::int32_t>(total);
    return negative ? -value : value;
}

std::string formatTimeSpanLong(std::int32_t milliseconds) {
    const bool negative = milliseconds < 0;
    const std::uint64_t total = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(milliseconds))
                                         : static_cast<std::uint64_t>(milliseconds);
    const std::uint64_t ms = total % 1000;
    const std::uint64_t s = total / 1000 % 60;
    const std::uint64_t m = total / 60'000 % 60;
    const std::uint64_t h = total / 3'600'000 % 24;
    const std::uint64_t d = total / 86'400'000;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%llu:%02llu:%02llu:%02llu.%03llu0000", negative ? "-" : "",
                  static_cast<unsigned long long>(d), static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(m), static_cast<unsigned long long>(s),
                  static_cast<unsigned long long>(ms));
    return buffer;
}

} // namespace subtitles
