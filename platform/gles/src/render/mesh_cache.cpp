/*
 * Keeps one GPU copy per engine mesh, found by the mesh's address. resolve() looks the entry up
 * and has upload() fill it when the mesh is new or its version has changed; sweep() erases entries
 * whose mesh has expired. The pointers that resolve() hands out point into the map and last until
 * their entry is erased.
 */
#include "render/mesh_cache.hpp"

#include "engine/mesh.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::gles::render {

namespace {

struct Vertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec2 uv;
};

// Texture coordinates may be fewer than the vertices; those without get zero.
engine::Vec2 uvAt(const engine::Mesh& mesh, std::size_t i) {
    return i < mesh.uv().size() ? mesh.uv()[i] : engine::Vec2(0.0f);
}

} // namespace

const GpuMesh* MeshCache::resolve(const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty() || mesh->vertices().empty())
        return nullptr;
    auto [it, added] = m_entries.try_emplace(mesh.get());
    Entry& entry = it->second;
    // A new mesh can be given the address of a freed one. The weak pointer tells them apart, as an
    // expired one locks to null, and the stale copy is dropped even if the version numbers happen
    // to agree.
    if (!added && entry.source.lock() != mesh) {
        entry = Entry{};
        added = true;
    }
    if (added || entry.gpu.version != mesh->version()) {
        entry.source = mesh;
        upload(entry.gpu, *mesh);
    }
    return entry.gpu.count > 0 ? &entry.gpu : nullptr;
}

void MeshCache::upload(GpuMesh& gpu, const engine::Mesh& mesh) {
    const auto& positions = mesh.vertices();
    const auto& triangles = mesh.triangles();
    const bool smooth = mesh.normals().size() == positions.size();
    // Set before the index check, so that a rejected mesh is not checked again until its version
    // changes.
    gpu.version = mesh.version();
    // Vertices cut after the triangles were set would make GL read past the buffer.
    for (std::int32_t index : triangles)
        if (index < 0 || std::size_t(index) >= positions.size()) {
            // A count of zero makes resolve() return null, even if buffers from an earlier version
            // are still there.
            gpu.count = 0;
            return;
        }

    const engine::Bounds bounds = mesh.bounds();
    gpu.centre = bounds.centre();
    gpu.radius = 0.0f;
    for (const engine::Vec3& p : positions)
        gpu.radius = std::max(gpu.radius, glm::length(p - gpu.centre));

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    if (smooth) {
        vertices.reserve(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            vertices.push_back({positions[i], mesh.normals()[i], uvAt(mesh, i)});
        indices.assign(triangles.begin(), triangles.end());
    } else {
        vertices.reserve(triangles.size());
        // Each index becomes a vertex of its own, so 36 indices give 36 vertices however many
        // corners were shared. One or two indices left over at the end are dropped.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const std::size_t a = std::size_t(triangles[t]), b = std::size_t(triangles[t + 1]),
                              c = std::size_t(triangles[t + 2]);
            const engine::Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            const float length = glm::length(n);
            // A triangle without area has a zero cross product, and dividing by its length would
            // give NaN.
            const engine::Vec3 normal = length > 0.0f ? n / length : engine::kUp;
            for (std::size_t i : {a, b, c})
                vertices.push_back({positions[i], normal, uvAt(mesh, i)});
        }
    }

    if (!gpu.vertexArray) {
        gpu.vertexArray = makeVertexArray();
        gpu.vertices = makeBuffer();
    }
    glBindVertexArray(gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kMeshPosition);
    glVertexAttribPointer(kMeshPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kMeshNormal);
    glVertexAttribPointer(kMeshNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kMeshUv);
    glVertexAttribPointer(kMeshUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    if (smooth) {
        if (!gpu.indices)
            gpu.indices = makeBuffer();
        // The element buffer binding belongs to the vertex array, so it must be made while that
        // array is bound; a draw then needs to bind only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        gpu.count = GLsizei(indices.size());
    } else {
        // An earlier version of the mesh may have had normals and left an index buffer behind.
        gpu.indices.reset();
        gpu.count = GLsizei(vertices.size());
    }
    gpu.indexed = smooth;
    glBindVertexArray(0);
}

void MeshCache::sweep() {
    std::erase_if(m_entries, [](const auto& item) { return item.second.source.expired(); });
}

} // namespace platform::gles::render
