#include "render/warm_up.hpp"

#include "engine/mesh.hpp"
#include "engine/texture.hpp"
#include "render/canvas_pass.hpp"
#include "render/mesh_cache.hpp"
#include "render/texture_cache.hpp"

#include <array>
#include <utility>

namespace platform::gles::render {

namespace {

std::shared_ptr<engine::Texture> pixels(int width, int height) {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = width;
    texture->height = height;
    texture->rgba.assign(std::size_t(width) * std::size_t(height) * 4, 255);
    texture->revision = 1;
    return texture;
}

} // namespace

WarmUpKit::WarmUpKit(TextureCache& textures, MeshCache& meshes) {
    // Through the cache, so that each gets the filtering and levels a real one of its kind gets. Four
    // texels a side make two mipmap levels, whose making reads from a base level and from a mipmap.
    // The driver tells a side of a power of two from another side by side.
    auto mipmapped = pixels(4, 4), rewritten = pixels(2, 2);
    m_pictures.push_back(textures.resolve(mipmapped));
    textures.resolve(rewritten);
    ++rewritten->revision;
    m_pictures.push_back(textures.resolve(rewritten));
    m_textures = {mipmapped, rewritten};
    for (auto [width, height] : {std::pair{3, 3}, {3, 2}, {2, 3}}) {
        m_textures.push_back(pixels(width, height));
        m_pictures.push_back(textures.resolve(m_textures.back()));
    }
    // A film's frame, of whatever size.
    for (auto [width, height] : {std::pair{2, 2}, {3, 3}, {3, 2}, {2, 3}}) {
        m_frames.push_back(std::make_unique<FrameTarget>());
        m_frames.back()->resize(width, height);
        m_pictures.push_back(m_frames.back()->texture());
    }

    m_coverage = makeTexture();
    const std::array<std::uint8_t, 16> ink{};
    glBindTexture(GL_TEXTURE_2D, m_coverage.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    allocateCoverage(4, 4, ink.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);

    const float s = 0.01f;
    for (bool normals : {true, false}) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->setVertices({{0.0f, 0.0f, 0.5f}, {0.0f, s, 0.5f}, {s, 0.0f, 0.5f}});
        mesh->setUv({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}});
        mesh->setTriangles({0, 1, 2});
        if (normals)
            mesh->recalculateNormals();
        m_meshes.push_back(mesh);
        if (const GpuMesh* gpu = meshes.resolve(mesh))
            m_gpuMeshes.push_back(gpu);
    }
}

WarmUpKit::~WarmUpKit() = default;

} // namespace platform::gles::render
