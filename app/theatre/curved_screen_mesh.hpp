#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class Mesh;
}

namespace app {

/// Geometry of a curved screen: a grid bent about the y axis into a cylindrical strip, one whole image
/// stretched over it. Stateless.
class CurvedScreenMesh {
public:
    /// `resolution` × `resolution` vertices (at least 2), row i at height height·i/resolution, column j
    /// at angle chordangle·j/resolution degrees from +x toward +z on a circle of `radius`; texture
    /// coordinates from 0 to 1 both ways; front faces and normals toward the axis. A new mesh.
    static std::shared_ptr<engine::Mesh> generateMesh(std::int32_t resolution, float radius, float height,
                                                      float chordangle);
};

} // namespace app
