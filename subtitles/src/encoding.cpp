/*
 * Turns raw subtitle bytes into UTF-8 held in a DecodedText, whose view `text` points either at
 * the caller's bytes or at the object's own `storage`. A byte order mark picks the decoder and is
 * cut off first; without one, decodeText uses the caller's fallback, while decodeDetectingEncoding
 * tries UTF-8, then a legacy conversion, then Windows-1252. Malformed UTF-8, UTF-16 and UTF-32
 * input does not stop decoding: the bad part becomes U+FFFD. Because valid UTF-8 is returned
 * uncopied, the input bytes must outlive such a result.
 */
#include "subtitles/encoding.hpp"

#include "charset_detection.hpp"
#include "utf8_append.hpp"

#include <cstdint>
#include <cstring>

namespace subtitles {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes of pure ASCII from `p`, eight at a time: most subtitle text is ASCII, and this keeps
// validation close to memory speed.
std::size_t asciiRun(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // The mask picks the top bit of each of the eight bytes, so byte order doesn't matter. On
        // a hit the loop below finds the exact byte; it also handles a tail shorter than eight.
        if (word & 0x8080808080808080ull) {
            break;
        }
    }
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

// Length of the well-formed UTF-8 sequence at `p` (Unicode's table of well-formed byte sequences),
// or 0 with `subpart` set to the length of its maximal ill-formed subpart, which decodes to one
// U+FFFD.
std::size_t sequenceLength(const unsigned char* p, std::size_t n, std::size_t& subpart) {
    const unsigned char lead = p[0];
    std::size_t length;
    // Four lead bytes narrow this range: E0 and F0 raise `low` to shut out overlong forms, ED
    // lowers `high` to shut out surrogates, and F4 lowers it to stay within U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF can't begin a sequence, so each is
        // replaced by itself.
        subpart = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < length; ++i) {
        if (i >= n) {
            break;
        }
        const unsigned char b = p[i];
        const bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) {
            break;
        }
    }
    if (i == length) {
        return length;
    }
    // `i` counts the lead and the continuation bytes accepted before the failure or the end of
    // input. For E2 82 41 it is 2, so E2 82 gives one U+FFFD and 41 is read afresh as "A"; for E0
    // 80 it is 1, and the 80 then gets its own U+FFFD.
    subpart = i;
    return 0;
}

DecodedText decodeUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::size_t subpart = 0;
    // Validate in place first: valid input needs no copy.
    for (;;) {
        i += asciiRun(p + i, n - i);
        if (i == n) {
            DecodedText result;
            result.text = bytes;
            return result;
        }
        const std::size_t length = sequenceLength(p + i, n - i, subpart);
        if (length == 0) {
            break;
        }
        i += length;
    }
    DecodedText result;
    result.storage.reserve(n + 16);
    // The first `i` bytes have passed validation, so they are copied whole and decoding resumes at
    // the bad sequence. The reserve is only an estimate, since U+FFFD takes three bytes and may
    // replace a single one.
    result.storage.append(bytes.data(), i);
    while (i < n) {
        const std::size_t run = asciiRun(p + i, n - i);
        result.storage.append(bytes.data() + i, run);
        i += run;
        if (i == n) {
            break;
        }
        const std::size_t length = sequenceLength(p + i, n - i, subpart);
        if (length == 0) {
            appendUtf8(result.storage, kReplacement);
            // `subpart` is at least 1 whenever the length is 0, so the loop always advances.
            i += subpart;
        } else {
            result.storage.append(bytes.data() + i, length);
            i += length;
        }
    }
    result.text = result.storage;
    return result;
}

DecodedText decodeUtf16(std::string_view bytes, bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t k) -> char32_t {
        const unsigned char a = p[2 * k], b = p[2 * k + 1];
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    DecodedText result;
    result.storage.reserve(bytes.size());
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unitAt(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char32_t next = unitAt(k + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600. The extra `++k` skips the low half, which would otherwise be replaced
                // as unpaired.
                appendUtf8(result.storage, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++k;
                continue;
            }
        }
        // A surrogate left without its partner lands here. Only that unit is consumed, so an
        // ordinary character after a lone high surrogate survives.
        appendUtf8(result.storage, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    // An odd last byte can't form a unit; it shows up as one U+FFFD instead of vanishing.
    if (bytes.size() % 2 != 0) {
        appendUtf8(result.storage, kReplacement);
    }
    result.text = result.storage;
    return result;
}

DecodedText decodeUtf32(std::string_view bytes, bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    DecodedText result;
    result.storage.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 4;
    for (std::size_t k = 0; k < units; ++k) {
        const unsigned char* q = p + 4 * k;
        const char32_t c = bigEndian
                               ? (char32_t(q[0]) << 24 | char32_t(q[1]) << 16 | char32_t(q[2]) << 8 | q[3])
                               : (char32_t(q[3]) << 24 | char32_t(q[2]) << 16 | char32_t(q[1]) << 8 | q[0]);
        // Surrogates are refused as well as values above U+10FFFF, because neither may be encoded
        // in UTF-8.
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        appendUtf8(result.storage, valid ? c : kReplacement);
    }
    if (bytes.size() % 4 != 0) {
        appendUtf8(result.storage, kReplacement);
    }
    result.text = result.storage;
    return result;
}

DecodedText decodeLatin1(std::string_view bytes) {
    DecodedText result;
    result.storage.reserve(bytes.size());
    for (const char ch : bytes) {
        // Latin-1 bytes equal their code points. The cast matters where char is signed: without it
        // 0xE9 would widen to a huge value instead of U+00E9.
        appendUtf8(result.storage, static_cast<unsigned char>(ch));
    }
    result.text = result.storage;
    return result;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes keep their
// C1 code points, as Windows itself maps them.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

DecodedText decodeWindows1252(std::string_view bytes) {
    DecodedText result;
    result.storage.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // For example 0x93 reads entry 19, U+201C. Bytes outside 0x80-0x9F are their own code
        // points.
        appendUtf8(result.storage, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b});
    }
    result.text = result.storage;
    return result;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
    // substr clamps to the available size, so input shorter than the prefix simply compares
    // unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

DecodedText::DecodedText(DecodedText&& other) noexcept {
    *this = std::move(other);
}

DecodedText& DecodedText::operator=(DecodedText&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // Must be worked out before the move, which changes what both strings' data() return. A view
    // of outside bytes fails this test and is copied as it is.
    const bool ownsText = !other.storage.empty() && other.text.data() == other.storage.data();
    // A moved short string lives inside the object, so the view must be re-pointed, not copied.
    const bool viewsStorage = ownsText || (other.text.empty() && other.storage.empty());
    storage = std::move(other.storage);
    text = viewsStorage ? std::string_view(storage) : other.text;
    // The source is left empty, so its view can't dangle into a buffer it has handed over.
    other.storage.clear();
    other.text = {};
    return *this;
}

std::pair<Encoding, std::size_t> detectByteOrderMark(std::string_view bytes, Encoding fallback) {
    using namespace std::string_view_literals;
    // Tested before the UTF-16 mark, since FF FE is a prefix of this one. The `sv` suffix keeps
    // the embedded zero bytes, at which a plain C string would end.
    if (startsWith(bytes, "\xFF\xFE\x00\x00"sv)) {
        return {Encoding::Utf32LittleEndian, 4};
    }
    if (startsWith(bytes, "\x00\x00\xFE\xFF"sv)) {
        return {Encoding::Utf32BigEndian, 4};
    }
    if (startsWith(bytes, "\xEF\xBB\xBF"sv)) {
        return {Encoding::Utf8, 3};
    }
    if (startsWith(bytes, "\xFF\xFE"sv)) {
        return {Encoding::Utf16LittleEndian, 2};
    }
    if (startsWith(bytes, "\xFE\xFF"sv)) {
        return {Encoding::Utf16BigEndian, 2};
    }
    return {fallback, 0};
}

DecodedText decodeText(std::string_view bytes, Encoding fallback) {
    const auto [encoding, markLength] = detectByteOrderMark(bytes, fallback);
    bytes.remove_prefix(markLength);
    switch (encoding) {
    case Encoding::Utf8:
        return decodeUtf8(bytes);
    case Encoding::Utf16LittleEndian:
        return decodeUtf16(bytes, false);
    case Encoding::Utf16BigEndian:
        return decodeUtf16(bytes, true);
    case Encoding::Utf32LittleEndian:
        return decodeUtf32(bytes, false);
    case Encoding::Utf32BigEndian:
        return decodeUtf32(bytes, true);
    case Encoding::Latin1:
        return decodeLatin1(bytes);
    case Encoding::Windows1252:
        return decodeWindows1252(bytes);
    }
    // Reached only by a value outside the cases above, which is read as UTF-8.
    return decodeUtf8(bytes);
}

// Walks the input as the first pass of decodeUtf8 does, but stops at the first bad sequence and
// builds nothing. Empty input is valid.
bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::size_t subpart = 0;
    while (true) {
        i += asciiRun(p + i, n - i);
        if (i == n) {
            return true;
        }
        const std::size_t length = sequenceLength(p + i, n - i, subpart);
        if (length == 0) {
            return false;
        }
        i += length;
    }
}

DecodedText decodeDetectingEncoding(std::string_view bytes, const LegacyDecoder& decoder) {
    const auto [encoding, markLength] = detectByteOrderMark(bytes, Encoding::Utf8);
    // Without a mark, `encoding` is the UTF-8 passed as fallback, so valid bytes come back as a
    // view of the input. A mark settles the encoding even if the bytes after it are malformed.
    if (markLength != 0 || isValidUtf8(bytes)) {
        return decodeText(bytes, encoding);
    }
    std::optional<std::string> converted;
    // A supplied decoder replaces detection altogether: if it returns nothing, the built-in
    // detection is not tried and the text falls through to Windows-1252.
    if (decoder) {
        converted = decoder(bytes);
    } else if (const std::optional<std::string> name = detectLegacyEncoding(bytes)) {
        converted = convertToUtf8(bytes, *name);
    }
    // A converter is trusted only as far as its output is UTF-8.
    if (converted && isValidUtf8(*converted)) {
        DecodedText result;
        result.storage = std::move(*converted);
        result.text = result.storage;
        return result;
    }
    // The last resort can't fail, as every byte value maps to a code point.
    return decodeWindows1252(bytes);
}

std::size_t countCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char ch : utf8) {
        // Counts every byte that isn't a continuation byte (10xxxxxx), so C3 A9 counts once. The
        // result is exact only for valid UTF-8; stray continuation bytes add nothing.
        count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }
    return count;
}

} // namespace subtitles
