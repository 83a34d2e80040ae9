#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The text of the "userFav" store key. A list whose paths hold no "," is written as the paths joined
// with "," and nothing else, exactly as earlier versions wrote it. Any other list is written as
// kEscapedFavourites followed by the paths joined with ",", where "\" escapes "," and "\" inside a
// path; such text was never written by the plain form, whose first entry is a path.

/// Marks the escaped form; a control character that no picked path begins with.
inline constexpr char kEscapedFavourites = '\x1f';

/// The stored text for `paths`, in list order; empty entries are left out.
std::string encodeFavourites(const std::vector<std::string>& paths);

/// The paths in stored order; empty entries (a missing key, a leading ",") are dropped.
std::vector<std::string> decodeFavourites(std::string_view text);

/// The favourites when this program and another both changed them since this one last read them.
struct MergedFavourites {
    std::vector<std::string> paths;
    /// Paths added here that did not fit: the other program filled the list.
    std::vector<std::string> noRoom;
};

/// `theirs` (the list the other program saved) less the paths removed here (in `saved`, not in `ours`),
/// then the paths added here (in `ours`, not in `saved`), in their order, while the list holds fewer
/// than `capacity`. The other program's own adds and removals stand: neither side's change is lost
/// unless there is no room for it.
MergedFavourites mergeFavourites(const std::vector<std::string>& saved, const std::vector<std::string>& ours,
                                 const std::vector<std::string>& theirs, std::size_t capacity);

} // namespace app
