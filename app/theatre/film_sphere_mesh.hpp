#pragma once

#include "platform/film_layout.hpp"

#include <memory>

namespace engine {
class Mesh;
}

namespace app {

/// The surface a 180 or 360 degree film is shown on, for a viewer at its centre looking +z: the
/// inside of a sphere of `radius` metres (Projection::Sphere) or of its front half (Hemisphere, from
/// 90 degrees left to 90 degrees right), its faces turned to the centre. Texture coordinates are
/// equirectangular: u runs left to right across the film's whole width (0.5 straight ahead, +z), v from
/// straight down (0) to straight up (1), so that the picture reads the right way round from inside.
/// `columns` by `rows` quads, each at least 2 (degenerate triangles meet at the poles). A flat
/// projection has no such surface: null.
std::shared_ptr<engine::Mesh> filmSphereMesh(platform::Projection projection, float radius, int columns = 64,
                                             int rows = 32);

} // namespace app
