// findFontFile: the font file fontconfig matches for a family name; findFallbackFonts: the faces that
// cover the scripts it lacks.

#include "platform/desktop/font_find.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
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
struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

// One letter of each script, in the order the fallbacks are looked for: alphabets of Europe and the
// Near East first (DejaVu has most of them), then South and South-East Asia, then East Asia.
constexpr char32_t kScriptSamples[] = {
    U'\u03B1', // Greek alpha
    U'\u0434', // Cyrillic de
    U'\u0561', // Armenian ayb
    U'\u05D0', // Hebrew alef
    U'\u0628', // Arabic beh
    U'\u0915', // Devanagari ka
    U'\u0995', // Bengali ka
    U'\u0B95', // Tamil ka
    U'\u0E01', // Thai ko kai
    U'\u10D0', // Georgian an
    U'\u1200', // Ethiopic ha
    U'\u3042', // Hiragana a
    U'\u30A2', // Katakana a
    U'\u4E2D', // CJK "middle"
    U'\uAC00', // Hangul ga
};

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};

// What the face in `path` has, as fontconfig knows it; none for a file it does not know.
CharSetPtr charSetOf(FcConfig& config, const std::string& path) {
    PatternPtr pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_CHARSET, nullptr));
    if (!pattern || !objects ||
        !FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str())) ||
        !FcPatternAddInteger(pattern.get(), FC_INDEX, 0))
        return nullptr;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(&config, pattern.get(), objects.get()));
    FcCharSet* set = nullptr;
    if (!fonts || fonts->nfont < 1 ||
        FcPatternGetCharSet(fonts->fonts[0], FC_CHARSET, 0, &set) != FcResultMatch || set == nullptr)
        return nullptr;
    return CharSetPtr(FcCharSetCopy(set));
}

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

std::vector<FontFile> findFallbackFonts(const std::string& primary) {
    std::vector<FontFile> found;
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config)
        return found;
    std::vector<CharSetPtr> covered;
    if (CharSetPtr own = charSetOf(*config, primary))
        covered.push_back(std::move(own));
    const auto has = [&](char32_t letter) {
        return std::any_of(covered.begin(), covered.end(),
                           [&](const CharSetPtr& set) { return FcCharSetHasChar(set.get(), letter) != 0; });
    };
    for (const char32_t letter : kScriptSamples) {
        if (has(letter))
            continue;
        PatternPtr pattern(FcPatternCreate());
        CharSetPtr wanted(FcCharSetCreate());
        if (!pattern || !wanted || !FcCharSetAddChar(wanted.get(), letter) ||
            !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif")) ||
            !FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get()) ||
            !FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern))
            continue;
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        PatternPtr match(FcFontMatch(config.get(), pattern.get(), &result));
        FcChar8* file = nullptr;
        FcCharSet* set = nullptr;
        int index = 0;
        if (!match || result != FcResultMatch ||
            FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr ||
            FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &set) != FcResultMatch || set == nullptr)
            continue;
        // fontconfig answers with its best face even when no face has the letter.
        if (!FcCharSetHasChar(set, letter))
            continue;
        FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
        FontFile face{reinterpret_cast<const char*>(file), index};
        std::error_code error;
        if (face.path == primary || !std::filesystem::is_regular_file(face.path, error) ||
            std::find(found.begin(), found.end(), face) != found.end())
            continue;
        covered.emplace_back(FcCharSetCopy(set));
        found.push_back(std::move(face));
    }
    return found;
}

} // namespace platform::desktop
