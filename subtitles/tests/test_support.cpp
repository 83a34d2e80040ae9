/*
 * Builds the inputs and expected values that parser tests share: cues, re-encoded text and a set
 * of damaged texts derived from a valid one. The damaged set is the same on each run, so a failure
 * can be repeated. Byte order is produced by shifting, so the output does not depend on the
 * machine.
 */
#include "test_support.hpp"

#include <iterator>
#include <random>
#include <utf8.h>

namespace subtitles::test {

SubtitleItem cue(std::int32_t start, std::int32_t end, std::vector<std::string> lines) {
    SubtitleItem item;
    item.startTime = start;
    item.endTime = end;
    item.lines = std::move(lines);
    return item;
}

std::string utf16LittleEndian(std::string_view utf8) {
    std::u16string units;
    // This conversion throws on malformed UTF-8, so the input must be valid. A character beyond
    // U+FFFF becomes two units, and each is written low byte first.
    utf8::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(units));
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::vector<BadInput> badInputs(std::string_view valid, std::string_view longLinePrefix,
                                std::string_view longLineUnit) {
    std::vector<BadInput> inputs;
    inputs.push_back({"empty", ""});
    // The fixed seed matters: the standard defines this generator's sequence, so the junk bytes
    // are the same on every platform.
    std::mt19937 random(7);
    std::string junk(64 * 1024, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random());
    }
    inputs.push_back({"binary junk", junk});
    inputs.push_back({"binary junk after a valid start", std::string(valid) + junk});
    std::string longLine(longLinePrefix);
    // The unit must not be empty, or the loop would never end. The line may pass 50 MiB by less
    // than one unit.
    while (longLine.size() < 50 * 1024 * 1024) {
        longLine += longLineUnit;
    }
    inputs.push_back({"a 50 MB line", std::move(longLine)});
    std::string crs(valid);
    for (char& c : crs) {
        c = c == '\n' ? '\r' : c;
    }
    // With the line feeds replaced, the text relies on CR alone as a line ending, and the tail
    // adds a long run of empty lines.
    inputs.push_back({"lone CRs", crs + std::string(100'000, '\r')});
    inputs.push_back({"invalid UTF-8", std::string(valid) +
                                           "\xC3\x28\xA0\xA1\xE2\x82\xF0\x90\x28\xBC\xFF\xFE\n" +
                                           std::string(valid.substr(0, valid.size() / 2)) + "\x80\xC0\xAF"});
    // The encoded text has an even number of bytes, so the extra one leaves half a code unit at
    // the end.
    inputs.push_back({"UTF-16 with an odd byte count", utf16LittleEndian(valid) + "\x41"});
    inputs.push_back({"UTF-16 without a mark, odd count", "\x41\x00\x0A", Encoding::Utf16BigEndian});
    inputs.push_back({"NUL bytes", std::string(1000, '\0')});
    return inputs;
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (const std::string_view prefix : prefixes) {
        // substr stops at the end of the text, so a text shorter than the prefix simply compares
        // unequal.
        if (text.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

std::string toUtf16(std::u16string_view text, bool bigEndian, bool withMark) {
    std::string out;
    auto put = [&](char16_t unit) {
        // Splits a unit into its two bytes: 0x20AC becomes 20 and AC, written in that order for
        // big-endian and reversed otherwise.
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (withMark) {
        put(0xFEFF);
    }
    for (const char16_t unit : text) {
        put(unit);
    }
    return out;
}

std::string toUtf32(std::u32string_view text, bool bigEndian, bool withMark) {
    std::string out;
    auto put = [&](char32_t c) {
        for (int k = 0; k < 4; ++k) {
            // Moves the wanted byte to the bottom: for k = 1 the shift is 16 in big-endian order
            // and 8 in little-endian.
            const int shift = bigEndian ? 24 - 8 * k : 8 * k;
            out += static_cast<char>((c >> shift) & 0xFF);
        }
    };
    if (withMark) {
        put(0xFEFF);
    }
    for (const char32_t c : text) {
        put(c);
    }
    return out;
}

} // namespace subtitles::test
