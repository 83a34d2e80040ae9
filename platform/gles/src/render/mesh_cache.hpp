#pragma once

// GPU copies of engine meshes, refreshed by their version numbers.

#include "engine/math.hpp"
#include "render/gl_handles.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
class Mesh;
}

namespace platform::gles::render {

/// Vertex attribute locations of a mesh's vertex array.
inline constexpr GLuint kMeshPosition = 0;
inline constexpr GLuint kMeshNormal = 1;
inline constexpr GLuint kMeshUv = 2;

/// A mesh's vertex array, ready to draw: indexed triangles, or plain triangles when the mesh had no
/// normals (its corners are then split per face so that each face carries its own flat normal).
struct GpuMesh {
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei count = 0;
    bool indexed = true;
    std::uint64_t version = 0;
    /// A sphere around every vertex, in the mesh's own units.
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
};

/// Uploads meshes once per (mesh, version) into vertex arrays with interleaved position, normal and
/// texture coordinates. Copies of meshes that no one holds any more are deleted by sweep(). Main
/// thread, with the context current.
class MeshCache {
public:
    /// The GPU copy of `mesh`, uploaded if it is new or changed; null for a mesh without triangles.
    const GpuMesh* resolve(const std::shared_ptr<const engine::Mesh>& mesh);
    /// Deletes the copies of meshes that have gone.
    void sweep();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> source;
        GpuMesh gpu;
    };
    void upload(GpuMesh& gpu, const engine::Mesh& mesh);

    std::unordered_map<const engine::Mesh*, Entry> m_entries;
};

} // namespace platform::gles::render
