#pragma once

// The canvases' quads (images, raw images, text), batched into one streamed buffer per frame.

#include "engine/math.hpp"
#include "render/canvas_order.hpp"
#include "render/eyes.hpp"
#include "render/gl_handles.hpp"
#include "render/text_quads.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::gles {
class Font;
struct FrameStats;
} // namespace platform::gles

namespace platform::gles::render {

class TextureCache;

/// What the interface shader does with a quad's texture.
enum class QuadMode : std::uint8_t {
    Rgba = 0,     ///< colour times the texture
    Coverage = 1, ///< colour with the texture's red channel as alpha (glyphs)
    Solid = 2,    ///< colour alone; joins a run of any texture
};

/// Gives the bound 2D texture an R8 store of this size (pixels may be null) with the glyph atlas's
/// wrapping and filtering; the caller makes its mipmaps.
void allocateCoverage(int width, int height, const std::uint8_t* pixels);

/// One interface vertex: world position, texture coordinates, 8-bit colour, mode.
struct UiVertex {
    engine::Vec3 position;
    engine::Vec2 uv;
    std::array<std::uint8_t, 4> colour;
    std::uint8_t mode;
    std::array<std::uint8_t, 3> padding;
};

/// Quads that share a texture and a group, drawn with one call.
struct QuadRun {
    /// 0 when every quad of the run is solid.
    GLuint texture = 0;
    int firstQuad = 0;
    int quads = 0;
};

/// Consecutive canvases drawn with the same matrix: a layer, and for the screen layer its root canvas.
struct QuadGroup {
    CanvasLayer layer = CanvasLayer::World;
    /// Screen layer: the root canvas's size, and world space to canvas units from its bottom left.
    engine::Vec2 canvasSize{0.0f};
    engine::Mat4 worldToCanvas{1.0f};
    const engine::ui::Canvas* root = nullptr;
    /// World and overlay layers: where the left eye's copy of the group moves, world units (the
    /// right eye's moves the other way); from the root's eyeShift, zero in a mono view.
    engine::Vec3 leftEyeShift{0.0f};
    int firstRun = 0;
    int runs = 0;
};

/// Builds the frame's interface quads in canvas draw order (graphics in hierarchy order within each
/// canvas) and draws them layer by layer: world canvases depth-tested without writing depth, so that
/// nearer meshes hide them while they keep their painted order among themselves; overlay canvases on
/// top of everything; the screen canvas last, through ScreenFit into each eye's viewport and clipped
/// to it. A root world canvas's eyeShift moves its copy in each of two eyes by half of it, towards the
/// nose (the mono eye draws it in place). Alpha blending throughout. The vertex and index storage only grows, so a steady frame
/// allocates nothing. Main thread, with the context current.
class CanvasPass {
public:
    CanvasPass(Font& font, TextureCache& textures);

    /// Builds and uploads the quads of these canvases, uploading the glyph atlas when it changed.
    /// Returns the atlas uploads (0 or 1).
    int prepare(const std::vector<OrderedCanvas>& canvases);
    /// Draws one layer into the current viewport, which is `target` of the bound framebuffer.
    void draw(CanvasLayer layer, const Eye& eye, const Viewport& target, FrameStats& stats) const;
    /// Draws a few pixels' quad of every layer with each of these textures and with none, into the
    /// current viewport (`target`), so that a software rasteriser compiles what those draws need
    /// before a frame does (see WarmUpKit). Leaves no quads behind for draw().
    void warm(GLuint coverage, const std::vector<GLuint>& pictures, const Eye& eye, const Viewport& target,
              FrameStats& stats);
    /// Forgets the layouts of labels that were not drawn this frame.
    void endFrame() { m_text.endFrame(); }

    const std::vector<UiVertex>& vertices() const { return m_vertices; }
    const std::vector<QuadRun>& runs() const { return m_runs; }
    const std::vector<QuadGroup>& groups() const { return m_groups; }
    std::size_t cachedLabels() const { return m_text.size(); }

private:
    void build(const std::vector<OrderedCanvas>& canvases);
    void beginCanvas(const OrderedCanvas& canvas);
    void addQuad(const std::array<engine::Vec3, 4>& corners, const std::array<engine::Vec2, 4>& uv,
                 const engine::Colour& colour, QuadMode mode, GLuint texture);
    int uploadAtlas();
    void uploadQuads();

    Font* m_font;
    TextureCache* m_textures;
    TextQuads m_text;
    GlProgram m_program;
    GLint m_matrix = -1, m_texture = -1;
    GlVertexArray m_vertexArray;
    GlBuffer m_vertexBuffer;
    GlBuffer m_indexBuffer;
    std::size_t m_vertexCapacity = 0; // bytes
    int m_indexQuads = 0;
    GlTexture m_atlas;
    std::uint64_t m_atlasRevision = 0;
    int m_atlasWidth = 0, m_atlasHeight = 0;
    bool m_atlasUploaded = false;
    bool m_hasText = false;

    std::vector<UiVertex> m_vertices;
    std::vector<QuadRun> m_runs;
    std::vector<QuadGroup> m_groups;
    std::vector<engine::ui::Graphic*> m_graphics;
};

} // namespace platform::gles::render
