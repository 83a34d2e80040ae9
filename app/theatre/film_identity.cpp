#include "theatre/film_identity.hpp"

#include <filesystem>
#include <system_error>

namespace app {

namespace {

// The folder the browser's picked files are given, their size in the name already.
constexpr std::string_view kPickedFolder = "/picked/";

} // namespace

FilmIdentity filmIdentity(std::string_view path) {
    FilmIdentity film{.path = std::string(path)};
    if (path.empty() || path.starts_with(kPickedFolder))
        return film;
    // A stat, not an open: a pipe or a device is never waited on.
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(std::filesystem::status(file, error)))
        return film;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error)
        film.size = static_cast<std::uint64_t>(size);
    return film;
}

} // namespace app
