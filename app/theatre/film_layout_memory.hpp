#pragma once

#include "theatre/film_identity.hpp"

#include "platform/film_layout.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace app {

/// One film the viewer corrected, and how it is to be shown.
struct RememberedLayout {
    std::string identity;
    platform::FilmLayout layout;

    bool operator==(const RememberedLayout&) const = default;
};

/// The store key that holds every remembered layout, most recent first.
inline constexpr std::string_view kFilmLayoutsKey = "filmLayouts";
/// How many films are remembered: the oldest correction goes first.
inline constexpr std::size_t kRememberedLayouts = 500;

// The text of the key: "L1" then, for each film, a digit for its stereo layout, a digit for its
// projection, the identity's length in bytes in decimal, ":" and the identity's bytes. Length-prefixed
// so that an identity may hold any byte (a path may hold newlines).

std::string encodeLayouts(const std::vector<RememberedLayout>& films);
/// The films in stored order; a text that does not read whole (cut short, a digit out of range, a
/// foreign value) reads as none, so that a damaged key costs the corrections and nothing else.
std::vector<RememberedLayout> decodeLayouts(std::string_view text);

/// The table when this program and another both changed it since this one last read it: `theirs`
/// (what the other program saved) less the films forgotten here (in `saved`, not in `ours`), with the
/// corrections made here (in `ours`, not as in `saved`) first, in their order, kept to
/// kRememberedLayouts. The other program's own changes stand where this one made none.
std::vector<RememberedLayout> mergeLayouts(const std::vector<RememberedLayout>& saved,
                                           const std::vector<RememberedLayout>& ours,
                                           const std::vector<RememberedLayout>& theirs);

/// The key a film's correction is kept under: its identity (film_identity.hpp) as one text, the path
/// and, where known, a unit separator and the size in bytes.
std::string layoutKey(const FilmIdentity& film);

/// The viewer's corrections of detected layouts, in the store under kFilmLayoutsKey. Reads and writes
/// the store on every call, so that a new store object on the same storage sees them. Main thread.
class FilmLayoutMemory {
public:
    explicit FilmLayoutMemory(engine::KeyValueStore& store) : m_store(&store) {}

    std::optional<platform::FilmLayout> recall(std::string_view identity) const;
    /// Remembers `choice` for the film as its most recent correction; a choice equal to what
    /// detection gives (`detected`) is no correction, and forgets the film instead.
    void remember(std::string_view identity, platform::FilmLayout choice, platform::FilmLayout detected);

private:
    engine::KeyValueStore* m_store;
};

} // namespace app
