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

/// Whether a frame that holds two pictures side by side (or over each other) holds them at full
/// resolution or squeezed to half, judged from the frame's display shape as the player shows it
/// (width over height, sample aspect and rotation applied), since metadata does not say. Read as
/// full, one picture is half the frame's width (or height); read as half, it is the frame's own
/// shape. The reading whose picture is nearer (by ratio) to the shape such a film's pictures have
/// wins: 16:9 for a flat film, so that a side-by-side frame of about 2.5:1 or wider (32:9 from two
/// 16:9 pictures, 8:3 from two 4:3 ones) is full and a 16:9 or 2.39:1 one half, and an over-under
/// frame of about 1.26:1 or narrower full; 1:1 for each eye of a 180 degree film, 2:1 for a 360 one.
/// A shape that is not a positive finite number reads as full; a mono layout stays as it is.
platform::StereoLayout stereoOfFrame(platform::StereoLayout stereo, double frameAspect,
                                     platform::Projection projection);

/// What a film is: the file's metadata for what it says (a stereo layout other than Mono, a
/// projection other than Flat), its pairs full or half by `frameAspect` (the shown frame's width over
/// height, 0 while unknown), and the name's tags for the rest.
platform::FilmLayout detectLayout(std::optional<platform::FilmLayout> inFile, std::string_view path,
                                  double frameAspect = 0.0);

} // namespace app
