#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// An axis-aligned box; empty when min > max.
struct Bounds {
    Vec3 min{1.0f};
    Vec3 max{-1.0f};
    bool empty() const { return min.x > max.x; }
    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    void include(const Vec3& p) {
        if (empty()) {
            min = max = p;
            return;
        }
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

/// Triangle geometry in local units: vertices, texture coordinates, triangles (three vertex indices
/// each, counter-clockwise seen from the front) and normals. Shared between renderers and colliders
/// through std::shared_ptr. Main thread only.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    const std::vector<Vec3>& vertices() const { return m_vertices; }
    const std::vector<Vec2>& uv() const { return m_uv; }
    const std::vector<std::int32_t>& triangles() const { return m_triangles; }
    const std::vector<Vec3>& normals() const { return m_normals; }

    /// Empties every array.
    void clear();
    void setVertices(std::vector<Vec3> vertices);
    void setUv(std::vector<Vec2> uv);
    /// Asserts that the count is a multiple of three and every index names a vertex.
    void setTriangles(std::vector<std::int32_t> triangles);
    void setNormals(std::vector<Vec3> normals);
    /// Per-vertex normals: the normalised sum of the face normals around each vertex.
    void recalculateNormals();

    Bounds bounds() const;
    /// Changes with every edit; caches of derived data compare it.
    std::uint64_t version() const { return m_version; }

    struct Hit {
        float distance; // in units of |direction|
        std::int32_t triangle;
        Vec3 normal; // face normal, unnormalised, facing against the ray
    };
    /// Nearest triangle hit along `origin + t * direction` with 0 < t <= maxDistance, both faces.
    std::optional<Hit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;

private:
    struct Bvh;
    void touch();
    const Bvh& bvh() const;

    std::vector<Vec3> m_vertices;
    std::vector<Vec2> m_uv;
    std::vector<std::int32_t> m_triangles;
    std::vector<Vec3> m_normals;
    std::uint64_t m_version = 1;
    mutable std::unique_ptr<Bvh> m_bvh;
};

} // namespace engine
