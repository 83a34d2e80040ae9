#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

/// Which file a film is, across runs (its remembered position, its corrected layout): its path and, where it can be read, its size in bytes,
/// so that another film saved under the same name later is not taken for the one left half seen.
struct FilmIdentity {
    std::string path{};
    std::optional<std::uint64_t> size{};

    bool operator==(const FilmIdentity&) const = default;
};

/// The identity of the film at `path`: its size from the file system when it is a regular file there.
/// A path the browser made for a picked file ("/picked/SIZE/name") already holds the size and is
/// taken as it is; so is a path that names no readable file.
FilmIdentity filmIdentity(std::string_view path);

} // namespace app
