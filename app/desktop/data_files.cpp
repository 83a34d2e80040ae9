/*
 * Locates the running executable and derives the data folder by path arithmetic, without checking
 * that it exists.
 */
#include "desktop/data_files.hpp"

#include <system_error>

namespace app::desktop {

std::filesystem::path dataFolderFor(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "matinee";
}

std::optional<std::filesystem::path> runningExecutable() {
    std::error_code error;
    // The error_code overload reports failure through `error` instead of throwing.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty())
        return std::nullopt;
    return self;
}

} // namespace app::desktop
