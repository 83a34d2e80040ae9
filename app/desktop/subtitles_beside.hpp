#pragma once

#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace app::desktop {

/// The subtitle files in `film`'s folder named for it: its name without the extension, then the
/// extension of a format the subtitle package reads (".srt", ".ass" and the rest, any letter case),
/// with a further part between them or not ("film.srt", "film.en.srt" beside "film.mkv"). Regular
/// files only (links to them count), sorted by name. The folder is listed, never searched through a
/// shell; one that cannot be listed gives none and a line in `log`.
std::vector<std::string> subtitlesBeside(const std::string& film, engine::Log& log);

} // namespace app::desktop
