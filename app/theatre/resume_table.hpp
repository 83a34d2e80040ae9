#pragma once

#include "theatre/film_identity.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// The store key of the films' remembered positions, next to the favourites and the settings.
inline constexpr std::string_view kResumeStoreKey = "resumePositions";

/// Where each film was left, most recent first, at most kCapacity of them: a film that no longer fits
/// is the one left longest ago.
///
/// Its text, as the store keeps it: "1" (the form's version), then for each film a line feed and
/// "MS SIZE LENGTH:PATH", where MS is the position in milliseconds, SIZE the file's bytes or "-" where
/// unknown, LENGTH the count of PATH's bytes; a path may hold any bytes, line feeds included.
class ResumeTable {
public:
    static constexpr std::size_t kCapacity = 200;

    struct Entry {
        FilmIdentity film;
        std::int64_t positionMs = 0;
    };

    /// The table `text` holds. Text that is not such a table, in whole or in part (cut short, a bad
    /// number, another version), reads as an empty table: a damaged value costs the positions, never
    /// the app. Beyond kCapacity films the oldest are left out.
    static ResumeTable decode(std::string_view text);
    /// The text decode reads back as this table.
    std::string encode() const;

    /// Where `film` was left, in milliseconds; none when it is not remembered.
    std::optional<std::int64_t> find(const FilmIdentity& film) const;
    /// Remembers `film` at `positionMs` (negative reads as 0) as the most recent, replacing what was
    /// remembered of it; the oldest film goes when the table is full.
    void put(const FilmIdentity& film, std::int64_t positionMs);
    /// Forgets `film`; nothing when it is not remembered.
    void remove(const FilmIdentity& film);

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace app
