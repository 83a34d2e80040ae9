#pragma once

#include <cstdint>

namespace platform {

/// How one frame of a film holds the pictures of the two eyes.
enum class StereoLayout : std::uint8_t {
    Mono,
    /// The left eye's picture in the left half, each half at the film's full resolution (the frame
    /// twice as wide as one eye's picture).
    SideBySide,
    /// As SideBySide, each half squeezed to half width: one eye's picture is shown at the frame's own
    /// width-to-height.
    SideBySideHalf,
    /// The left eye's picture in the top half, each at full resolution.
    OverUnder,
    /// As OverUnder, each half squeezed to half height.
    OverUnderHalf,
};

/// The surface a film's picture was made for.
enum class Projection : std::uint8_t {
    /// A flat rectangle: the theatre's screen.
    Flat,
    /// Equirectangular over the half sphere in front of the viewer (180 degrees across).
    Hemisphere,
    /// Equirectangular over the whole sphere around the viewer (360 degrees).
    Sphere,
};

/// What a film's frames hold: its stereo layout and its projection.
struct FilmLayout {
    StereoLayout stereo = StereoLayout::Mono;
    Projection projection = Projection::Flat;

    bool operator==(const FilmLayout&) const = default;
};

} // namespace platform
