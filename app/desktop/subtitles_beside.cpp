#include "desktop/subtitles_beside.hpp"

#include "engine/log.hpp"
#include "subtitles/subtitles_format.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace app::desktop {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

// The package's extension patterns are escaped literals ("\\.srt").
bool knownExtension(std::string_view extension) {
    const std::string wanted = lower(extension);
    // The SubStation parser reads the Advanced SubStation layout too, which has no pattern of its own.
    if (wanted == ".ass")
        return true;
    for (const subtitles::SubtitlesFormat* format : subtitles::SubtitlesFormat::kSupportedFormats) {
        if (!format->extension)
            continue;
        std::string literal;
        for (const char c : *format->extension)
            if (c != '\\')
                literal += c;
        if (lower(literal) == wanted)
            return true;
    }
    return false;
}

// Whether `name` is `base` and a subtitle extension, with or without a part between ("base.en.srt").
bool namedFor(const std::string& name, const std::string& base) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || !knownExtension(std::string_view(name).substr(dot)))
        return false;
    const std::string_view stem = std::string_view(name).substr(0, dot);
    return stem == base || (stem.size() > base.size() && stem.starts_with(base) && stem[base.size()] == '.');
}

} // namespace

std::vector<std::string> subtitlesBeside(const std::string& film, engine::Log& log) {
    const fs::path filmPath(film);
    const std::string base = filmPath.stem().string();
    if (base.empty())
        return {};
    const fs::path folder = filmPath.has_parent_path() ? filmPath.parent_path() : fs::path(".");
    std::vector<std::string> found;
    std::vector<std::string> indexNames;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        std::error_code statusError;
        if (lower(entry.path().extension().string()) == ".idx")
            indexNames.push_back(lower(entry.path().stem().string()));
        else if (namedFor(name, base) && entry.is_regular_file(statusError))
            found.push_back(entry.path().string());
    }
    if (error) {
        log.info(fmt::format("No subtitles looked for beside {}: {}", film, error.message()));
        return {};
    }
    // A ".sub" beside an ".idx" of its name is a DVD's pictures, not MicroDVD or SubViewer text.
    std::erase_if(found, [&](const std::string& path) {
        const fs::path p(path);
        return lower(p.extension().string()) == ".sub" &&
               std::find(indexNames.begin(), indexNames.end(), lower(p.stem().string())) != indexNames.end();
    });
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace app::desktop
