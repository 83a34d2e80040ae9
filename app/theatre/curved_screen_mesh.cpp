/*
 * A single pass over the grid fills positions, texture coordinates and triangle indices together,
 * and the finished arrays are then moved into a new mesh that the caller shares.
 */
#include "theatre/curved_screen_mesh.hpp"

#include "engine/math.hpp"
#include "engine/mesh.hpp"

#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

namespace app {

std::shared_ptr<engine::Mesh> CurvedScreenMesh::generateMesh(std::int32_t resolution, float radius,
                                                           float height, float chordangle) {
    // A resolution of 1 would make `last` zero and every texture coordinate 0/0.
    assert(resolution >= 2);
    auto mesh = std::make_shared<engine::Mesh>();
    const auto count = static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution);
    const auto cells = static_cast<std::size_t>(resolution - 1) * static_cast<std::size_t>(resolution - 1);
    std::vector<engine::Vec3> vertices(count);
    std::vector<engine::Vec2> uv(count);
    std::vector<std::int32_t> triangles;
    triangles.reserve(6 * cells);

    // Both steps divide by the resolution, not by the number of gaps: the strip spans (n - 1) / n of
    // the angle and the height, while the texture still covers it whole.
    const auto radians = static_cast<float>(static_cast<double>(chordangle) * std::numbers::pi / 180.0);
    // With resolution 5 and a chord angle of 90, a step is 18 degrees and the last column stands
    // at 72, yet its texture coordinate is 4/4 = 1.
    const float a = radians / static_cast<float>(resolution);
    const float h = height / static_cast<float>(resolution);
    const auto last = static_cast<float>(resolution - 1);

    for (std::int32_t i = 0; i < resolution; ++i)
        for (std::int32_t j = 0; j < resolution; ++j) {
            const std::int32_t k = i * resolution + j;
            const float theta = a * static_cast<float>(j);
            vertices[static_cast<std::size_t>(k)] = {std::cos(theta) * radius, h * static_cast<float>(i),
                                                     std::sin(theta) * radius};
            uv[static_cast<std::size_t>(k)] = {static_cast<float>(j) / last, static_cast<float>(i) / last};
            // The last row and column start no cell. At resolution 3, k = 0 gives 0, 4, 3 and 0,
            // 1, 4, which share the diagonal 0 to 4. The order of the indices decides which side
            // is the front.
            if (i < resolution - 1 && j < resolution - 1)
                triangles.insert(triangles.end(),
                                 {k, k + resolution + 1, k + resolution, k, k + 1, k + resolution + 1});
        }

    mesh->clear();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    // Normals come from the positions and the triangles, so both have to be set first.
    mesh->recalculateNormals();
    mesh->setUv(std::move(uv));
    return mesh;
}

} // namespace app
