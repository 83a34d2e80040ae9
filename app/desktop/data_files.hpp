#pragma once

#include <filesystem>
#include <optional>

namespace app::desktop {

/// The folder of the program's own files for an executable at `executable`: share/matinee beside the
/// executable's folder. Installed, that is PREFIX/share/matinee for PREFIX/bin/matinee; in a build
/// tree, the build puts the same files in build/share/matinee for build/bin/matinee. Pure.
std::filesystem::path dataFolderFor(const std::filesystem::path& executable);

/// The running program's own file (/proc/self/exe resolved), whatever folder it was started from and
/// under whatever name; none when the system does not tell.
std::optional<std::filesystem::path> runningExecutable();

/// The settings file with every key at its default and a comment for each, as installed.
inline constexpr const char* kDefaultSettingsName = "settings.json";

/// The folder of the theatres' pictures (SCENE.png, rendered from each theatre when the program is
/// built), in the data folder.
inline constexpr const char* kTheatrePicturesFolder = "theatres";

} // namespace app::desktop
