/*
 * Stores triangle meshes and answers ray casts against them through a lazily built bounding-volume
 * tree. Every edit goes through touch, which advances m_version; raycast asks bvh for the tree,
 * and bvh rebuilds it when the versions differ. The tree holds triangle indices, not positions, so
 * it is meaningful only together with the arrays it was built from.
 */
#include "engine/mesh.hpp"

#include "geometry.hpp"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace engine {

// A bounding-volume hierarchy over the triangles, built on first ray cast after an edit: seats carry a
// few hundred triangles and are hit by many rays per frame.
struct Mesh::Bvh {
    struct Node {
        Bounds bounds;
        std::int32_t first; // leaf: first entry of order; inner: index of the left child
        std::int32_t count; // leaf: triangle count; inner: 0
    };
    std::vector<Node> nodes;
    std::vector<std::int32_t> order; // triangle indices grouped by leaf
    // The mesh version this tree was built from; any other value marks it as stale.
    std::uint64_t version = 0;
};

// The cached tree is not copied; the copy builds its own on its first ray cast.
Mesh::Mesh(const Mesh& other)
    : m_vertices(other.m_vertices), m_uv(other.m_uv), m_triangles(other.m_triangles),
      m_normals(other.m_normals) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        m_vertices = other.m_vertices;
        m_uv = other.m_uv;
        m_triangles = other.m_triangles;
        m_normals = other.m_normals;
        // The tree kept from before describes the replaced triangles, so it must be made stale.
        touch();
    }
    return *this;
}

Mesh::Mesh() = default;
Mesh::~Mesh() = default;

void Mesh::touch() {
    ++m_version;
}

void Mesh::clear() {
    m_vertices.clear();
    m_uv.clear();
    m_triangles.clear();
    m_normals.clear();
    touch();
}

void Mesh::setVertices(std::vector<Vec3> vertices) {
    m_vertices = std::move(vertices);
    touch();
}

void Mesh::setUv(std::vector<Vec2> uv) {
    m_uv = std::move(uv);
    touch();
}

void Mesh::setTriangles(std::vector<std::int32_t> triangles) {
    assert(triangles.size() % 3 == 0);
    // Indices are checked against the current vertices, so the vertices have to be set first.
    // setVertices does not check the triangles again.
    assert(std::all_of(triangles.begin(), triangles.end(), [&](std::int32_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < m_vertices.size();
    }));
    m_triangles = std::move(triangles);
    touch();
}

void Mesh::setNormals(std::vector<Vec3> normals) {
    m_normals = std::move(normals);
    touch();
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> normals(m_vertices.size(), Vec3(0.0f));
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const auto a = m_triangles[t], b = m_triangles[t + 1], c = m_triangles[t + 2];
        // Unnormalised: larger faces weigh more, which smooths a grid evenly.
        const Vec3 face = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& n : normals) {
        const float length = glm::length(n);
        // A vertex used by no triangle, or whose faces cancel out, keeps a zero normal instead of
        // dividing by zero.
        n = length > 0.0f ? n / length : Vec3(0.0f, 0.0f, 0.0f);
    }
    m_normals = std::move(normals);
    touch();
}

Bounds Mesh::bounds() const {
    Bounds b;
    for (const auto& v : m_vertices)
        b.include(v);
    return b;
}

// Returns the cached tree or replaces it, even though the method is const. The reference holds
// until the next rebuild.
const Mesh::Bvh& Mesh::bvh() const {
    if (m_bvh && m_bvh->version == m_version)
        return *m_bvh;
    auto bvh = std::make_unique<Bvh>();
    bvh->version = m_version;
    const auto triangleCount = static_cast<std::int32_t>(m_triangles.size() / 3);
    bvh->order.resize(static_cast<std::size_t>(triangleCount));
    std::iota(bvh->order.begin(), bvh->order.end(), 0);
    std::vector<Vec3> centres(bvh->order.size());
    for (std::int32_t t = 0; t < triangleCount; ++t) {
        const auto* i = &m_triangles[static_cast<std::size_t>(t) * 3];
        centres[static_cast<std::size_t>(t)] =
            (m_vertices[i[0]] + m_vertices[i[1]] + m_vertices[i[2]]) / 3.0f;
    }
    constexpr std::int32_t kLeafSize = 4;
    bvh->nodes.push_back({{}, 0, triangleCount});
    // Median split on the longest axis of the centres, breadth by stack.
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const std::int32_t nodeIndex = stack.back();
        stack.pop_back();
        // Copied by value and addressed by index, because the push_back calls below can reallocate
        // nodes.
        const std::int32_t first = bvh->nodes[nodeIndex].first, count = bvh->nodes[nodeIndex].count;
        Bounds bounds, centreBounds;
        for (std::int32_t k = first; k < first + count; ++k) {
            const std::int32_t t = bvh->order[k];
            for (int j = 0; j < 3; ++j)
                bounds.include(m_vertices[m_triangles[static_cast<std::size_t>(t) * 3 + j]]);
            centreBounds.include(centres[t]);
        }
        bvh->nodes[nodeIndex].bounds = bounds;
        if (count <= kLeafSize)
            continue;
        const Vec3 extent = centreBounds.size();
        // Ties go to the lower axis.
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        auto begin = bvh->order.begin() + first, middle = begin + count / 2, end = begin + count;
        // Only partitions around the median, which is all a split needs and costs less than a full
        // sort.
        std::nth_element(begin, middle, end,
                         [&](std::int32_t a, std::int32_t b) { return centres[a][axis] < centres[b][axis]; });
        // The children are stored side by side, so the inner node needs just the left index. The
        // split is by count, not position: 9 triangles become 4 and 5, and the 5 then 2 and 3.
        // Both halves are non-empty even if all centres coincide, so the loop ends.
        const auto left = static_cast<std::int32_t>(bvh->nodes.size());
        bvh->nodes.push_back({{}, first, count / 2});
        bvh->nodes.push_back({{}, first + count / 2, count - count / 2});
        bvh->nodes[nodeIndex].first = left;
        // A count of 0 is what marks the node as inner for raycast.
        bvh->nodes[nodeIndex].count = 0;
        stack.push_back(left + 1);
        stack.push_back(left);
    }
    m_bvh = std::move(bvh);
    return *m_bvh;
}

// Finds the nearest hit by walking the tree with an explicit stack. Distances are in units of the
// direction's length, so they are true distances only for a unit direction.
std::optional<Mesh::Hit> Mesh::raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    if (m_triangles.empty())
        return std::nullopt;
    const Bvh& tree = bvh();
    const Vec3 inverse = geometry::inverseDirection(direction);
    std::optional<Hit> best;
    float limit = maxDistance;
    std::int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Bvh::Node& node = tree.nodes[stack[--top]];
        float enter;
        // Boxes entered beyond the nearest hit so far are skipped, since limit shrinks with each
        // hit.
        if (!geometry::rayBox(origin, inverse, node.bounds.min, node.bounds.max, limit, enter))
            continue;
        if (node.count == 0) {
            // Depth is bounded by log2 of the triangle count, well below the stack size.
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
            continue;
        }
        for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
            const std::int32_t t = tree.order[k];
            const auto* i = &m_triangles[static_cast<std::size_t>(t) * 3];
            float distance;
            if (geometry::rayTriangle(origin, direction, m_vertices[i[0]], m_vertices[i[1]], m_vertices[i[2]],
                                      limit, distance)) {
                // Later triangles must be at least as near, so the last one accepted is the
                // nearest.
                limit = distance;
                Vec3 normal =
                    glm::cross(m_vertices[i[1]] - m_vertices[i[0]], m_vertices[i[2]] - m_vertices[i[0]]);
                // Turned to face the ray's origin, whatever the winding. Its length is twice the
                // triangle's area, not 1.
                if (glm::dot(normal, direction) > 0.0f)
                    normal = -normal;
                best = Hit{distance, t, normal};
            }
        }
    }
    return best;
}

} // namespace engine
