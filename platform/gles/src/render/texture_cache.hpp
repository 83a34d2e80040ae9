#pragma once

// GPU copies of engine textures, refreshed by their revision numbers.

#include "render/gl_handles.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
struct Texture;
}

namespace platform::gles::render {

/// Uploads engine::Texture pixels (RGBA8, rows from the bottom: GL's own order) once per revision and
/// hands out the GL name to bind. A texture with a backend GPU name (gpuTexture) is bound as it is; one
/// without usable pixels, or no texture at all, binds a white texel, so colour alone shows. A texture
/// that is not readable loses its pixels to its copy here at each upload; met without pixels and
/// without a copy (uploaded by another cache, another context), it is asked to restore them. Copies of
/// textures that no one holds any more are deleted by sweep(). Main thread, with the context current.
class TextureCache {
public:
    TextureCache();

    /// The name to bind for `texture` (null gives white); uploads when the revision changed.
    GLuint resolve(const std::shared_ptr<const engine::Texture>& texture);
    /// A 1x1 white texture.
    GLuint white() const { return m_white.get(); }
    /// Deletes the copies of textures that have gone.
    void sweep();

    /// Uploads since the last call.
    int takeUploads() { return std::exchange(m_uploads, 0); }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Texture> source;
        GlTexture texture;
        std::uint64_t revision = 0;
        int width = 0;
        int height = 0;
        int uploads = 0;
    };
    void upload(Entry& entry, const engine::Texture& texture);

    GlTexture m_white;
    std::unordered_map<const engine::Texture*, Entry> m_entries;
    int m_uploads = 0;
};

} // namespace platform::gles::render
