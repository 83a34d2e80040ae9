#pragma once

// Stand-ins for every kind of texture and mesh the renderer draws, for its warm-up draws.

#include "platform/gles/frame_target.hpp"
#include "render/gl_handles.hpp"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
struct Texture;
} // namespace engine

namespace platform::gles::render {

class MeshCache;
class TextureCache;
struct GpuMesh;

/// A software rasteriser (llvmpipe) compiles a shader variant the first time a program draws under a
/// new mix of state: blending, depth, framebuffer formats, and the format, power-of-two sides, mipmap
/// levels, filtering and wrapping of each texture it samples. That takes tens to hundreds of
/// milliseconds: a frozen frame. The renderer draws every mix it can use once, early, with these
/// stand-ins, made through the same code as the real ones so that they land on the same variants.
/// Main thread, with the context current; lives for the warm-up draws only.
class WarmUpKit {
public:
    WarmUpKit(TextureCache& textures, MeshCache& meshes);
    ~WarmUpKit();
    WarmUpKit(const WarmUpKit&) = delete;
    WarmUpKit& operator=(const WarmUpKit&) = delete;

    /// A texture of each kind a mesh or an image may bind, other than the white texel: engine pixels
    /// with mipmaps (power-of-two sides), rewritten (power of two, base level only), and with either
    /// side or both of other lengths; a video frame's texture with sides of each kind.
    const std::vector<GLuint>& pictures() const { return m_pictures; }
    /// A texture made as the glyph atlas is.
    GLuint coverage() const { return m_coverage.get(); }
    /// A triangle of a few pixels around the middle of the view, under identity matrices: one with
    /// normals (drawn indexed) and one without (drawn as plain triangles).
    const std::vector<const GpuMesh*>& meshes() const { return m_gpuMeshes; }

private:
    std::vector<std::shared_ptr<engine::Texture>> m_textures;
    std::vector<std::unique_ptr<FrameTarget>> m_frames;
    GlTexture m_coverage;
    std::vector<GLuint> m_pictures;
    std::vector<std::shared_ptr<engine::Mesh>> m_meshes;
    std::vector<const GpuMesh*> m_gpuMeshes;
};

} // namespace platform::gles::render
