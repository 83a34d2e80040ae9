// findFontFile: the font file fontconfig matches for a family name.

#include "platform/desktop/font_find.hpp"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace platform::desktop {

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

std::optional<std::string> findFontFile(std::string_view family) {
    // A configuration of our own rather than fontconfig's process-wide one: nothing outlives the call.
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config)
        return std::nullopt;
    // The name goes in as a family value, never through the pattern syntax, so that ':' or '=' in it
    // cannot add other properties.
    PatternPtr pattern(FcPatternCreate());
    const std::string name(family);
    if (!pattern ||
        !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str())))
        return std::nullopt;
    if (!FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern))
        return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config.get(), pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return std::nullopt;
    std::string path(reinterpret_cast<const char*>(file));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

} // namespace platform::desktop
