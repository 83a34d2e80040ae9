/*
 * Turns the list of film positions into one text and back, and keeps the list with the latest film
 * first. decode() runs a Reader over the text, one readEntry() per film, and gives up with an
 * empty table at the first mismatch. The byte count ahead of each path lets the reader take it
 * whole, without escaping. put() relies on the order: it inserts at the front and drops from the
 * back.
 */
#include "theatre/resume_table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace app {

namespace {

constexpr std::string_view kVersion = "1";
constexpr std::string_view kUnknownSize = "-";

// A reader that fails for good at the first thing that is not as written.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }

    bool literal(std::string_view expected) {
        // m_at never passes the end, so substr() does not throw; close to the end it gives a
        // shorter piece, which fails the comparison.
        if (m_text.substr(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    // Decimal digits only: no sign, no spaces, nothing that overflows.
    template <class T> std::optional<T> number() {
        T value{};
        const char* first = m_text.data() + m_at;
        const char* last = m_text.data() + m_text.size();
        // from_chars would accept a minus sign for a signed type, so the first character is tested
        // here.
        if (first == last || *first < '0' || *first > '9')
            return std::nullopt;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc())
            return std::nullopt;
        m_at += static_cast<std::size_t>(end - first);
        return value;
    }

    std::optional<std::string_view> bytes(std::size_t count) {
        // Compared with what is left, because m_at + count could wrap round for a huge count read
        // from the text.
        if (m_text.size() - m_at < count)
            return std::nullopt;
        const std::string_view taken = m_text.substr(m_at, count);
        m_at += count;
        return taken;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// For example, "61000 - 5:a.mkv" gives position 61000, no size and the five-byte path "a.mkv".
std::optional<ResumeTable::Entry> readEntry(Reader& in) {
    const auto ms = in.number<std::int64_t>();
    if (!ms || !in.literal(" "))
        return std::nullopt;
    ResumeTable::Entry entry{.film = {}, .positionMs = *ms};
    if (!in.literal(kUnknownSize)) {
        const auto size = in.number<std::uint64_t>();
        if (!size)
            return std::nullopt;
        entry.film.size = *size;
    }
    if (!in.literal(" "))
        return std::nullopt;
    const auto length = in.number<std::size_t>();
    if (!length || !in.literal(":"))
        return std::nullopt;
    const auto path = in.bytes(*length);
    if (!path)
        return std::nullopt;
    entry.film.path = std::string(*path);
    return entry;
}

} // namespace

ResumeTable ResumeTable::decode(std::string_view text) {
    ResumeTable table;
    std::unordered_set<std::string> paths;
    Reader in(text);
    if (!in.literal(kVersion))
        return {};
    while (!in.atEnd()) {
        if (!in.literal("\n"))
            return {};
        // Entries beyond kCapacity are still parsed, so damage after the last one kept empties the
        // table as well.
        std::optional<Entry> entry = readEntry(in);
        if (!entry)
            return {};
        // The first of a film is its latest; a later one could only be a stale copy. Paths are
        // looked up by hash: a full table is read at every write of a position.
        if (table.m_entries.size() >= kCapacity)
            continue;
        // The linear find() runs only for a path already seen, and then FilmIdentity's own
        // equality decides.
        if (!paths.insert(entry->film.path).second && table.find(entry->film))
            continue;
        table.m_entries.push_back(std::move(*entry));
    }
    return table;
}

std::string ResumeTable::encode() const {
    std::size_t bytes = kVersion.size();
    // 64 covers three numbers of up to 20 characters and the four separators.
    for (const Entry& entry : m_entries)
        bytes += entry.film.path.size() + 64;
    std::string text;
    text.reserve(bytes);
    text += kVersion;
    const auto append = [&text](auto number) {
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        text.append(digits.data(), end);
    };
    for (const Entry& entry : m_entries) {
        text += '\n';
        append(entry.positionMs);
        text += ' ';
        if (entry.film.size)
            append(*entry.film.size);
        else
            text += kUnknownSize;
        text += ' ';
        append(entry.film.path.size());
        text += ':';
        text += entry.film.path;
    }
    return text;
}

std::optional<std::int64_t> ResumeTable::find(const FilmIdentity& film) const {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return entry.film == film; });
    if (it == m_entries.end())
        return std::nullopt;
    return it->positionMs;
}

void ResumeTable::put(const FilmIdentity& film, std::int64_t positionMs) {
    // Removed first, so that a film already in a full table frees its own place and no other is
    // dropped. A new film cuts 200 entries to 199 before it goes in.
    remove(film);
    if (m_entries.size() >= kCapacity)
        m_entries.resize(kCapacity - 1);
    m_entries.insert(m_entries.begin(),
                     Entry{.film = film, .positionMs = std::max<std::int64_t>(positionMs, 0)});
}

void ResumeTable::remove(const FilmIdentity& film) {
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.film == film; });
}

} // namespace app
