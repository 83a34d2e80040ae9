#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::gles {

class Font;

/// How one frame is laid out on the window's drawable.
struct View {
    /// Drawable size in pixels.
    int width = 0;
    int height = 0;
    /// Two eye views side by side, each half the width (a VR scene); otherwise one view.
    bool stereo = false;
    /// Metres between the two eye cameras.
    float eyeSeparation = 0.064f;
    /// Barrel distortion of each eye's image, for a viewer's lenses.
    bool lensDistortion = false;
    /// Skips the faces of meshes that are turned away from the eye (whose corners run clockwise seen
    /// from it, against Mesh's rule for a front). Most of them hide behind front faces anyway, and
    /// they cost a software rasteriser much of its frame; but a mesh wound the other way round, or a
    /// thin surface meant to be seen from both sides, then shows only from the side it faces, so it
    /// is for scenes whose meshes all keep the rule.
    bool cullBackFaces = false;
};

/// What the last frame cost the GPU side.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Textures (re)uploaded from their pixels during the frame.
    int textureUploads = 0;
    /// The frame began with warmUp(), so it is long by nature.
    bool warmedUp = false;
};

/// Draws an engine's scene with OpenGL ES 3.0: every active MeshRenderer under the ambient light (or
/// as it is when not lit), then the canvases (world space in the scene, screen space over it), from
/// the view camera, once or per eye. Keeps GPU copies of meshes, textures and glyphs, refreshed by their
/// version and revision numbers. Needs a current context whose entry points loadGl() has loaded, for
/// its whole life. Main thread only.
///
/// Depth: world canvases are tested against the meshes (a nearer wall hides a panel) but write no
/// depth; a canvas carried by the view camera's object (the gaze pointer) is drawn over everything;
/// the screen-space canvas is drawn last, through ScreenFit, clipped to its rectangle. The default
/// framebuffer needs a depth buffer (24 bits asked for at context creation). Each frame sets the GL
/// state it depends on, so other users of the context (the video renderer) may leave theirs behind;
/// a texture's gpuTexture is sampled with the filtering its owner gave it.
///
/// Limits: no shadows and no per-pixel lighting; meshes with colour alpha below 1 are sorted by their
/// centres only; mipmaps only for power-of-two textures that do not change after their first upload.
class Renderer {
public:
    /// `font` draws the text labels and must outlive the renderer.
    explicit Renderer(Font& font);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame into the default framebuffer.
    void render(engine::Engine& engine, const View& view);

    /// Draws once, out of sight, with every program under every mix of state and kind of texture the
    /// renderer can use, into the window and into eye images, and clears the window. A software
    /// rasteriser compiles a shader variant the first time a program draws under a new mix (on this
    /// machine's llvmpipe tens to hundreds of milliseconds each), which would freeze the frame where a
    /// film starts or a panel first shows; this gathers all of it into one long frame (1-2 s here with
    /// Mesa's shader cache empty, a few hundred milliseconds once the cache holds them). render() calls
    /// it by itself at its second frame, behind the first picture, and again when lens distortion
    /// first shows; later calls draw it again.
    void warmUp(const View& view);

    /// The default framebuffer's pixels: RGBA, rows from the top.
    std::vector<std::uint8_t> readPixels(int width, int height) const;

    const FrameStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// Writes RGBA pixels, rows from the top, as a PNG file; false when the file cannot be written whole
/// (a full disk among the reasons), and then no part of it is left behind in a regular file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace platform::gles
