#pragma once

// The meshes of a scene, drawn from one eye under the scene's ambient light.

#include "engine/math.hpp"
#include "engine/mesh_renderer.hpp"
#include "render/eyes.hpp"
#include "render/frustum.hpp"
#include "render/gl_handles.hpp"

#include <array>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::gles {
struct FrameStats;
}

namespace platform::gles::render {

class MeshCache;
class TextureCache;
struct GpuMesh;

/// Draws every MeshRenderer that is enabled on an active object: colour times texture, lit by a
/// hemisphere term and a soft key light from above and behind the audience, both scaled by the
/// ambient light, so that surfaces read as solid with the house lights up and fall to black with them
/// down; an unlit renderer keeps its colour. Faces turned away from the eye are skipped, or drawn and
/// lit on the side the eye sees when culling is off.
/// Opaque renderers go first, front to back, then translucent ones (colour alpha below 1) back to
/// front, blended, without writing depth. Meshes wholly outside an eye's view are skipped for that
/// eye. Main thread, with the context current.
class ScenePass {
public:
    /// One variant of the mesh program and its uniforms.
    struct Program {
        GlProgram program;
        GLint viewProjection = -1, model = -1, normalMatrix = -1, colour = -1, lit = -1, eye = -1,
              ambient = -1, texture = -1, uvRegion = -1, uvClamp = -1;
    };

    ScenePass(MeshCache& meshes, TextureCache& textures);

    /// Gathers the frame's renderers (uploading what changed), sorted for an eye at `eye`.
    void collect(engine::Engine& engine, const engine::Vec3& eye);
    /// Draws them into the current viewport; `cullBackFaces` skips the faces turned away from the eye.
    /// `eyeIndex` 0 is the left eye (and a single eye's view), 1 the right: each textured renderer
    /// samples that eye's region of its texture.
    void draw(const Eye& eye, int eyeIndex, const engine::Colour& ambient, bool cullBackFaces,
              FrameStats& stats) const;
    std::size_t itemCount() const { return m_opaque.size() + m_blended.size(); }
    /// Draws each of these meshes (placed by the eye's matrices alone) opaque and translucent, plain and
    /// with each of these textures, mirrored and not, with and without culling, into the current
    /// viewport, so that a software rasteriser compiles what those draws need before a frame does (see
    /// WarmUpKit). Forgets the frame's renderers: collect() comes after.
    void warm(const std::vector<const GpuMesh*>& meshes, const std::vector<GLuint>& textures, const Eye& eye,
              FrameStats& stats);

private:
    struct Item {
        const GpuMesh* mesh = nullptr;
        engine::Mat4 model{1.0f};
        engine::Mat4 normalMatrix{1.0f};
        engine::Colour colour{1.0f};
        GLuint texture = 0;
        bool textured = false;
        bool lit = true;
        std::array<engine::TextureRegion, 2> regions{};
        engine::Vec2 halfTexel{0.0f};
        // A mirroring transform turns the corners' order on the screen round.
        bool mirrored = false;
        float distance = 0.0f;
        // Bounding sphere in the world.
        engine::Vec3 centre{0.0f};
        float radius = 0.0f;
    };
    // What one eye's drawing has bound so far.
    struct Pass {
        const Eye& eye;
        engine::Colour ambient;
        Frustum frustum;
        const Program* program = nullptr;
        const GpuMesh* mesh = nullptr;
        GLuint texture = 0;
        bool cull = false;
        bool mirrored = false;
        int eyeIndex = 0;
    };
    void drawItems(const std::vector<Item>& items, Pass& pass, FrameStats& stats) const;

    MeshCache* m_meshes;
    TextureCache* m_textures;
    Program m_plain;
    Program m_textured;
    std::vector<Item> m_opaque;
    std::vector<Item> m_blended;
};

} // namespace platform::gles::render
