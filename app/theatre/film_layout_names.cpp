/*
 * Works out how a film is to be shown from three sources: what the file itself declares, tags in
 * its name and the shape of its frame. layoutFromName cuts the name into words and looks them up
 * in kTags. detectLayout prefers the file's declaration, separately for stereo and projection, and
 * fills gaps from the name. stereoOfFrame then settles full or half size, but only for a stereo
 * layout that the file declared; one taken from the name stands as it is.
 */
#include "theatre/film_layout_names.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace app {

namespace {

using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

struct Tag {
    std::string_view word;
    std::optional<StereoLayout> stereo;
    std::optional<Projection> projection;
    // The stereo layout is a guess that a tag of its own overrides ("VR180_TB").
    bool stereoImplied = false;
};

// Words are compared whole and in lower case, so a tag may hold only lower-case ASCII letters and
// digits; one with a hyphen could never match.
constexpr std::array kTags{
    Tag{"sbs", StereoLayout::SideBySide, std::nullopt},
    Tag{"lr", StereoLayout::SideBySide, std::nullopt},
    Tag{"hsbs", StereoLayout::SideBySideHalf, std::nullopt},
    Tag{"3dh", StereoLayout::SideBySideHalf, std::nullopt},
    Tag{"tb", StereoLayout::OverUnder, std::nullopt},
    Tag{"ou", StereoLayout::OverUnder, std::nullopt},
    Tag{"3dv", StereoLayout::OverUnder, std::nullopt},
    Tag{"hou", StereoLayout::OverUnderHalf, std::nullopt},
    Tag{"htb", StereoLayout::OverUnderHalf, std::nullopt},
    Tag{"180", std::nullopt, Projection::Hemisphere},
    Tag{"180x180", std::nullopt, Projection::Hemisphere},
    Tag{"360", std::nullopt, Projection::Sphere},
    Tag{"360x180", std::nullopt, Projection::Sphere},
    Tag{"vr180", StereoLayout::SideBySide, Projection::Hemisphere, true},
    Tag{"vr360", std::nullopt, Projection::Sphere},
};

// "Film.H-SBS_180x180" gives "film", "h", "sbs" and "180x180".
std::vector<std::string> wordsOf(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // The cast is needed because isalnum is undefined for negative values. Bytes from 0x80 up
        // separate words, whatever the locale says of them.
        if (std::isalnum(u) != 0 && u < 0x80) {
            word.push_back(static_cast<char>(std::tolower(u)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is emptied before the next word.
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

StereoLayout halved(StereoLayout stereo) {
    switch (stereo) {
    case StereoLayout::SideBySide:
        return StereoLayout::SideBySideHalf;
    case StereoLayout::OverUnder:
        return StereoLayout::OverUnderHalf;
    default:
        return stereo;
    }
}

} // namespace

FilmLayout layoutFromName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::optional<StereoLayout> stereo;
    std::optional<StereoLayout> implied;
    std::optional<Projection> projection;
    const std::vector<std::string> words = wordsOf(name);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (const Tag& tag : kTags) {
            if (words[i] != tag.word)
                continue;
            // The first tag of each kind wins. "VR180_TB" sets the implied side by side and the
            // hemisphere, then "tb" sets the stereo layout, which takes precedence in the result.
            if (tag.stereo && tag.stereoImplied && !implied)
                implied = tag.stereo;
            else if (tag.stereo && !tag.stereoImplied && !stereo) {
                // Catches a split tag: "Half-OU" becomes "half", "ou" and so OverUnderHalf.
                const bool half = i > 0 && (words[i - 1] == "half" || words[i - 1] == "h");
                stereo = half ? halved(*tag.stereo) : *tag.stereo;
            }
            if (tag.projection && !projection)
                projection = tag.projection;
        }
    return {.stereo = stereo.value_or(implied.value_or(StereoLayout::Mono)),
            .projection = projection.value_or(Projection::Flat)};
}

StereoLayout stereoOfFrame(StereoLayout stereo, double frameAspect, Projection projection) {
    const bool sideBySide = stereo == StereoLayout::SideBySide || stereo == StereoLayout::SideBySideHalf;
    const bool overUnder = stereo == StereoLayout::OverUnder || stereo == StereoLayout::OverUnderHalf;
    if (!sideBySide && !overUnder)
        return stereo;
    const StereoLayout full = sideBySide ? StereoLayout::SideBySide : StereoLayout::OverUnder;
    const StereoLayout half = sideBySide ? StereoLayout::SideBySideHalf : StereoLayout::OverUnderHalf;
    // Written as a negation so that NaN is caught along with zero and negative values. With no
    // usable shape the layout is taken as full.
    if (!(frameAspect > 0.0) || !std::isfinite(frameAspect))
        return full;
    // The shape one eye's picture is expected to have.
    const double usual = projection == Projection::Hemisphere ? 1.0
                         : projection == Projection::Sphere   ? 2.0
                                                              : 16.0 / 9.0;
    const double asFull = sideBySide ? frameAspect / 2.0 : frameAspect * 2.0;
    const double asHalf = frameAspect;
    // Logarithms make twice too wide and twice too narrow equally far off. A flat side-by-side
    // frame of 32:9 gives 16:9 per eye as full, an exact fit; a 16:9 frame fits exactly as half. A
    // tie goes to full.
    return std::abs(std::log(asFull / usual)) <= std::abs(std::log(asHalf / usual)) ? full : half;
}

FilmLayout detectLayout(std::optional<FilmLayout> inFile, std::string_view path, double frameAspect) {
    const FilmLayout named = layoutFromName(path);
    const FilmLayout file = inFile.value_or(FilmLayout{});
    // A declared Flat counts as saying nothing, so a "180" in the name still applies, and Mono is
    // treated alike below. The projection is settled first because stereoOfFrame needs it for the
    // expected shape.
    const Projection projection = file.projection != Projection::Flat ? file.projection : named.projection;
    return {.stereo = file.stereo != StereoLayout::Mono ? stereoOfFrame(file.stereo, frameAspect, projection)
                                                        : named.stereo,
            .projection = projection};
}

} // namespace app
