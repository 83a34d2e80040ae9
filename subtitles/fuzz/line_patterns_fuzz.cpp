// Compares the line matchers with RE2 compiled from the same patterns on arbitrary bytes: same
// answer, same groups at the same places. RE2 reads the bytes as Latin-1, as the matchers do.
#include "patterns.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <re2/re2.h>
#include <string_view>

namespace {

using namespace subtitles;

// Latin-1 makes every byte one character, so bytes that are not valid UTF-8 can still be matched.
// The options are built once, on first use.
const RE2::Options& byteOptions() {
    static const RE2::Options options = [] {
        RE2::Options o;
        o.set_encoding(RE2::Options::EncodingLatin1);
        o.set_log_errors(false);
        return o;
    }();
    return options;
}

// A trap stops the process so that the fuzzer keeps the input, and unlike assert it stays active
// in release builds.
void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Same place, not merely the same contents.
void checkSame(std::string_view ours, re2::StringPiece reference) {
    check(ours.data() == reference.data() && ours.size() == reference.size());
}

} // namespace

// Each block first requires both sides to agree on whether there is a match, and compares groups
// only after one, since a failed PartialMatch leaves nothing meaningful in them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RE2 subViewer(R"((\d{2}:\d{2}:\d{2}\.\d{2},\d{2}:\d{2}:\d{2}\.\d{2}))", byteOptions());
    // Anchored at the start, unlike the other three. Braces and brackets may be mixed, as in
    // "{10]", and the text group stops before a line feed.
    static const RE2 microDvd(R"(^[{\[](-?\d+)[}\]][{\[](-?\d+)[}\]](.*))", byteOptions());
    static const RE2 vttLong(R"(([0-9]+):([0-9]+):([0-9]+)[,\.]([0-9]+))", byteOptions());
    // The search is not anchored, so "1:02:03.4" matches too, from "02" on: minutes 02, seconds
    // 03, fraction 4.
    static const RE2 vttShort(R"(([0-9]+):([0-9]+)[,\.]([0-9]+))", byteOptions());

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const re2::StringPiece input(text.data(), text.size());
    re2::StringPiece a, b, c, d;

    {
        const auto ours = patterns::findSubViewerTimestampPair(text);
        check(ours.has_value() == RE2::PartialMatch(input, subViewer, &a));
        if (ours) {
            checkSame(*ours, a);
        }
    }
    {
        const auto ours = patterns::matchMicroDvdLine(text);
        check(ours.has_value() == RE2::PartialMatch(input, microDvd, &a, &b, &c));
        if (ours) {
            checkSame(ours->startFrame, a);
            checkSame(ours->endFrame, b);
            checkSame(ours->text, c);
        }
    }
    {
        const auto ours = patterns::findVttLongTimestamp(text);
        check(ours.has_value() == RE2::PartialMatch(input, vttLong, &a, &b, &c, &d));
        if (ours) {
            checkSame(ours->hours, a);
            checkSame(ours->minutes, b);
            checkSame(ours->seconds, c);
            checkSame(ours->fraction, d);
        }
    }
    {
        const auto ours = patterns::findVttShortTimestamp(text);
        check(ours.has_value() == RE2::PartialMatch(input, vttShort, &a, &b, &c));
        if (ours) {
            // The short pattern has no group for hours, so the matcher must leave that field
            // empty.
            check(ours->hours.empty());
            checkSame(ours->minutes, a);
            checkSame(ours->seconds, b);
            checkSame(ours->fraction, c);
        }
    }
    return 0;
}
