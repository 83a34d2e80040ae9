/*
 * Turns boxes, prisms and tiles into triangle lists and gathers them by material into scene
 * objects. Most shapes reduce to grid, which appends vertices, texture coordinates and indices to
 * the same three arrays. Scenery keeps one builder per material name, and its build() hands each
 * builder's mesh to a new object.
 */
#include "scenes/shapes.hpp"

#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::scenes {

using namespace engine;

void ShapeBuilder::grid(Vec3 origin, Vec3 u, Vec3 v, int n, int m) {
    // Indices count from the vertices already present, so shapes can be appended in sequence. Both
    // n and m must be at least 1, as the positions divide by them.
    const auto base = static_cast<std::int32_t>(m_vertices.size());
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) {
            m_vertices.push_back(origin + u * (float(i) / float(n)) + v * (float(j) / float(m)));
            m_uv.emplace_back(float(j) / float(m), float(i) / float(n));
        }
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            // Corners of one cell: b is a step along u, c a row along v. With n = 2, m = 1 and an
            // empty builder, the second cell has a = 1, b = 2, c = 4, d = 5.
            const std::int32_t a = base + j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            m_triangles.insert(m_triangles.end(), {a, c, b, b, c, d});
        }
}

void ShapeBuilder::box(Vec3 centre, Vec3 size, Quat rotation) {
    const Vec3 x = rotation * Vec3(size.x, 0, 0), y = rotation * Vec3(0, size.y, 0),
               z = rotation * Vec3(0, 0, size.z);
    const Vec3 lo = centre - (x + y + z) * 0.5f;
    grid(lo, y, x);     // front (-z)
    grid(lo + z, x, y); // back (+z)
    grid(lo, z, y);     // left
    grid(lo + x, y, z); // right
    grid(lo, x, z);     // bottom
    grid(lo + y, z, x); // top
}

void ShapeBuilder::prism(Vec3 centre, float radius, float height, int sides) {
    sides = std::max(sides, 3);
    const Vec3 up{0.0f, height, 0.0f};
    const Vec3 bottom = centre - up * 0.5f;
    const auto at = [&](int i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(sides);
        return Vec3(std::cos(a), 0.0f, std::sin(a)) * radius;
    };
    for (int i = 0; i < sides; ++i) {
        const Vec3 a = at(i), b = at(i + 1);
        grid(bottom + a, up, b - a);
        for (const float h : {0.0f, height}) {
            const auto base = static_cast<std::int32_t>(m_vertices.size());
            for (const Vec3& p : {Vec3(0.0f), a, b}) {
                m_vertices.push_back(bottom + Vec3(0.0f, h, 0.0f) + p);
                m_uv.emplace_back(0.5f + p.x / (2.0f * radius), 0.5f + p.z / (2.0f * radius));
            }
            m_triangles.insert(m_triangles.end(), {base, base + 1, base + 2});
        }
    }
}

void ShapeBuilder::tile(Vec3 centre, Vec3 normal, float size) {
    const Vec3 n = glm::normalize(normal);
    // A normal close to vertical is nearly parallel to kUp, and their cross product would be too
    // short to normalise, so kRight stands in.
    const Vec3 side = glm::normalize(std::abs(n.y) < 0.9f ? glm::cross(kUp, n) : glm::cross(kRight, n));
    const Vec3 up = glm::cross(n, side);
    grid(centre - (side + up) * (size * 0.5f), up * size, side * size);
}

std::shared_ptr<Mesh> ShapeBuilder::build() {
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(m_vertices));
    mesh->setTriangles(std::move(m_triangles));
    mesh->recalculateNormals();
    mesh->setUv(std::move(m_uv));
    // A moved-from vector has no guaranteed content; these assignments make the builder truly
    // empty for reuse.
    m_vertices = {};
    m_triangles = {};
    m_uv = {};
    return mesh;
}

Scenery::Scenery(Engine& engine, Object* parent) : m_engine(&engine), m_parent(parent) {}

ShapeBuilder& Scenery::operator[](const Material& material) {
    // Only the name is compared: a later material of the same name keeps the first one's colour
    // and lighting.
    const auto found = std::find_if(m_parts.begin(), m_parts.end(),
                                    [&](const auto& part) { return part.first.name == material.name; });
    if (found != m_parts.end())
        return found->second;
    // Adding a material may move the vector's elements, so a reference returned earlier must not
    // be kept across this.
    return m_parts.emplace_back(material, ShapeBuilder{}).second;
}

std::vector<Object*> Scenery::build() {
    std::vector<Object*> made;
    for (auto& [material, shapes] : m_parts) {
        if (shapes.empty())
            continue;
        Object& object = m_engine->createObject({.name = material.name, .parent = m_parent});
        auto& renderer = object.addComponent<MeshRenderer>();
        renderer.mesh = shapes.build();
        renderer.colour = material.colour;
        renderer.lit = material.lit;
        made.push_back(&object);
    }
    m_parts.clear();
    return made;
}

} // namespace app::scenes
