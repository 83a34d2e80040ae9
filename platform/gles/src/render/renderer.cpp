// The GL ES renderer: OpenGL ES 3.0 through the loaded entry points of gl.hpp, in the subset WebGL2
// also has. One frame: clear, then per eye the meshes, the world canvases, the overlay canvases and
// the screen canvas; with lens distortion each eye is drawn into its own framebuffer, and both are
// then bent into the window. The second frame first draws every state mix once (see WarmUpKit) and
// clears it away, so that the frames after it never wait for the driver to compile.

#include "platform/gles/renderer.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "platform/gles/font.hpp"
#include "render/canvas_order.hpp"
#include "render/canvas_pass.hpp"
#include "render/eyes.hpp"
#include "render/lens_pass.hpp"
#include "render/mesh_cache.hpp"
#include "render/scene_pass.hpp"
#include "render/texture_cache.hpp"
#include "render/warm_up.hpp"

#include <memory>

namespace platform::gles {

using namespace render;

struct Renderer::Impl {
    explicit Impl(Font& font) : scene(meshes, textures), canvases(font, textures) {}

    TextureCache textures;
    MeshCache meshes;
    ScenePass scene;
    CanvasOrder order;
    CanvasPass canvases;
    std::unique_ptr<LensPass> lens;
    FrameStats stats;
    int frames = 0;
    bool warm = false;
    bool lensWarm = false;
};

namespace {

// Other GL users of the context (the video's renderer) may leave any state behind them.
void resetState() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

void clear(const engine::Colour& colour) {
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

void Renderer::warmUp(const View& view) {
    Impl& r = *m_impl;
    if (view.width <= 0 || view.height <= 0)
        return;
    resetState();
    FrameStats ignored;
    {
        const WarmUpKit kit(r.textures, r.meshes);
        Eye eye;
        const auto passes = [&](const Viewport& target) {
            eye.viewport = target;
            r.scene.warm(kit.meshes(), kit.pictures(), eye, ignored);
            r.canvases.warm(kit.coverage(), kit.pictures(), eye, target, ignored);
        };
        glViewport(0, 0, view.width, view.height);
        passes({0, 0, view.width, view.height});
        // Eye images are another framebuffer format, and the lens samples them: sides of both kinds.
        // As many variants again, so only once they are asked for.
        if (view.lensDistortion) {
            if (!r.lens)
                r.lens = std::make_unique<LensPass>();
            for (int i = 0; i < LensPass::kEyes; ++i) {
                const Viewport image{0, 0, 3 + i, 3 + i};
                r.lens->begin(i, image);
                passes(image);
            }
            for (int i = 0; i < LensPass::kEyes; ++i)
                r.lens->present(i, {0, 0, 3 + i, 3 + i}, ignored);
            r.lensWarm = true;
        }
    }
    // The stand-ins' uploads are no frame's.
    r.meshes.sweep();
    r.textures.sweep();
    r.textures.takeUploads();
    resetState();
    glViewport(0, 0, view.width, view.height);
    clear(engine::Colour(0.0f, 0.0f, 0.0f, 1.0f));
    r.warm = true;
}

Renderer::Renderer(Font& font) : m_impl(std::make_unique<Impl>(font)) {}

Renderer::~Renderer() = default;

void Renderer::render(engine::Engine& engine, const View& view) {
    Impl& r = *m_impl;
    r.stats = {};
    if (view.width <= 0 || view.height <= 0)
        return;
    resetState();
    // The second frame, so that the first picture (the splash) is up while the driver compiles; the
    // frame's clear comes after. Lens distortion turned on later warms again at once.
    if ((!r.warm && r.frames++ > 0) || (r.warm && view.lensDistortion && !r.lensWarm)) {
        warmUp(view);
        r.stats.warmedUp = true;
    }

    const engine::Camera* camera = engine.viewCamera();
    const Eyes eyes = eyesFor(camera, view);
    const engine::Colour background = camera ? camera->clearColour : engine::Colour(0.0f, 0.0f, 0.0f, 1.0f);
    glViewport(0, 0, view.width, view.height);
    clear(background);

    if (camera != nullptr)
        r.scene.collect(engine, camera->transform().position());
    r.order.update(engine, camera ? &camera->transform() : nullptr);
    int uploads = r.canvases.prepare(r.order.canvases());

    if (view.lensDistortion && !r.lens)
        r.lens = std::make_unique<LensPass>();
    for (int i = 0; i < eyes.count; ++i) {
        const Eye& eye = eyes.eye[std::size_t(i)];
        if (eye.viewport.width <= 0 || eye.viewport.height <= 0)
            continue;
        Viewport target = eye.viewport;
        if (view.lensDistortion) {
            r.lens->begin(i, eye.viewport);
            clear(background);
            target = {0, 0, eye.viewport.width, eye.viewport.height};
        } else {
            glViewport(target.x, target.y, target.width, target.height);
        }
        if (camera != nullptr) {
            r.scene.draw(eye, i, engine.ambientLight(), view.cullBackFaces, r.stats);
            r.canvases.draw(CanvasLayer::World, eye, target, r.stats);
            r.canvases.draw(CanvasLayer::Overlay, eye, target, r.stats);
        }
        r.canvases.draw(CanvasLayer::Screen, eye, target, r.stats);
    }
    if (view.lensDistortion)
        for (int i = 0; i < eyes.count; ++i)
            if (eyes.eye[std::size_t(i)].viewport.width > 0 && eyes.eye[std::size_t(i)].viewport.height > 0)
                r.lens->present(i, eyes.eye[std::size_t(i)].viewport, r.stats);

    r.canvases.endFrame();
    r.meshes.sweep();
    r.textures.sweep();
    uploads += r.textures.takeUploads();
    r.stats.textureUploads = uploads;
}

std::vector<std::uint8_t> Renderer::readPixels(int width, int height) const {
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> pixels(row * std::size_t(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom up; callers want rows from the top.
    std::vector<std::uint8_t> line(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + std::size_t(y) * row;
        std::uint8_t* b = pixels.data() + std::size_t(height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    return pixels;
}

const FrameStats& Renderer::stats() const {
    return m_impl->stats;
}

} // namespace platform::gles
