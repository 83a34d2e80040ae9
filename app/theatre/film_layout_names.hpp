#pragma once

#include "platform/film_layout.hpp"

#include <optional>
#include <string_view>

namespace app {

/// The layout a film's file name announces with the tags viewers put in names: "SBS" or "LR"
/// (side by side), "HSBS" or "3DH" (half side by side), "TB", "OU" or "3DV" (over-under), "HOU"
/// (half over-under), "Half" or "H" before a stereo tag halves it, "180" or "180x180" (hemisphere),
/// "360" (sphere), "VR180" (hemisphere, side by side unless another tag says otherwise), "VR360".
/// A tag is a whole word of the name, in any case, between any characters other than letters and
/// digits ("_", "-", ".", " ", brackets): the "LR" of "LRMovie" or the "TB" of "Stub" do not count.
/// Only the last part of the path is read. The first stereo tag and the first projection tag win.
/// What the name does not say stays Mono and Flat.
platform::FilmLayout layoutFromName(std::string_view path);

/// What a film is: the file's metadata for what it says (a stereo layout other than Mono, a
/// projection other than Flat), the name's tags for the rest.
platform::FilmLayout detectLayout(std::optional<platform::FilmLayout> inFile, std::string_view path);

} // namespace app
