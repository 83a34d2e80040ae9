/*
 * Bends a grid of quads into a sphere or its front half, to be seen from the centre, and hands the
 * vertex, texture coordinate and triangle arrays to one new mesh. Both loops share one row-by-row
 * numbering, so the index arithmetic of the second holds only while the first pushes columns + 1
 * vertices per row.
 */
#include "theatre/film_sphere_mesh.hpp"

#include "engine/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace app {

std::shared_ptr<engine::Mesh> filmSphereMesh(platform::Projection projection, float radius, int columns,
                                             int rows) {
    if (projection == platform::Projection::Flat)
        return nullptr;
    columns = std::max(columns, 2);
    rows = std::max(rows, 2);
    const float pi = std::numbers::pi_v<float>;
    // A sphere runs from yaw -pi to pi, so its first and last columns coincide behind the viewer
    // yet keep u 0 and 1. Sharing one column there would squeeze the whole picture backwards into
    // the last quads.
    const float across = projection == platform::Projection::Sphere ? 2.0f * pi : pi;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> uv;
    vertices.reserve(std::size_t(columns + 1) * std::size_t(rows + 1));
    uv.reserve(vertices.capacity());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float u = float(i) / float(columns);
            const float v = float(j) / float(rows);
            const float yaw = (u - 0.5f) * across;
            const float pitch = (v - 0.5f) * pi;
            vertices.emplace_back(radius * std::sin(yaw) * std::cos(pitch), radius * std::sin(pitch),
                                  radius * std::cos(yaw) * std::cos(pitch));
            uv.emplace_back(u, v);
        }
    std::vector<std::int32_t> triangles;
    triangles.reserve(std::size_t(columns) * std::size_t(rows) * 6);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // With 64 columns a row holds 65 vertices: the quad at j = 1, i = 0 gets a = 65, b =
            // 66, c = 130 and d = 131.
            const auto a = std::int32_t(j * (columns + 1) + i), b = a + 1, c = a + columns + 1, d = c + 1;
            // Seen from the centre, a is the quad's lower left corner, b its right and c its upper
            // neighbour: counter-clockwise, as a screen's quad is to the audience.
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    mesh->setUv(std::move(uv));
    return mesh;
}

} // namespace app
