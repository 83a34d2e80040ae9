/*
 * Turns the frame's canvases into textured quads and draws them in batches. prepare() walks the
 * sorted canvases, appends four vertices per quad, and records runs (one texture, one draw call)
 * inside groups (one matrix), then uploads the glyph atlas and the buffers. draw() afterwards goes
 * through the groups of one layer for one eye, so the same upload serves every layer and eye. The
 * vertex, run and group lists are shared by all of this: they must stay as built from prepare()
 * until the last draw() of the frame, and warm() empties them.
 */
#include "render/canvas_pass.hpp"

#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/clip_rect.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/gles/font.hpp"
#include "platform/gles/renderer.hpp"
#include "platform/gles/screen_fit.hpp"
#include "render/shader.hpp"
#include "render/texture_cache.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace platform::gles::render {

namespace {

// These locations are bound by name when the program is built and used again for the vertex array,
// so the two always match.
constexpr GLuint kPosition = 0, kUv = 1, kColour = 2, kMode = 3;

// The mode arrives as a float attribute; adding 0.5 before truncating guards against a value
// slightly under the whole number. It is passed flat, since blending it between corners would have
// no meaning.
constexpr const char* kVertex = R"(
in vec3 aPosition;
in vec2 aUv;
in vec4 aColour;
in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColour;
flat out int vMode;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColour = aColour;
    vMode = int(aMode + 0.5);
}
)";

// Quads of different modes share a draw call, so the branch can differ between neighbouring
// pixels. The derivatives are therefore taken before it and handed to textureGrad, as implicit
// ones are undefined inside such a branch. dither() comes from the source placed in front of this
// one, and is added to the colour but not to alpha.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
flat in int vMode;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    vec2 dx = dFdx(vUv), dy = dFdy(vUv);
    vec4 t;
    if (vMode == 1) {
        // Glyphs are mostly seen several times smaller than they were rasterised: four samples over the
        // pixel, on a rotated grid, each from a level half the pixel's footprint, so that a stem
        // thinner than a pixel shows alike wherever it falls on the pixel grid.
        vec2 hx = dx * 0.5, hy = dy * 0.5;
        float c = textureGrad(uTexture, vUv + dx * 0.125 + dy * 0.375, hx, hy).r +
                  textureGrad(uTexture, vUv + dx * 0.375 - dy * 0.125, hx, hy).r +
                  textureGrad(uTexture, vUv - dx * 0.125 - dy * 0.375, hx, hy).r +
                  textureGrad(uTexture, vUv - dx * 0.375 + dy * 0.125, hx, hy).r;
        t = vec4(1.0, 1.0, 1.0, c * 0.25);
    } else if (vMode == 2) {
        t = vec4(1.0);
    } else {
        t = textureGrad(uTexture, vUv, dx, dy);
    }
    vec4 c = vColour * t;
    fragColour = vec4(c.rgb + dither(), c.a);
}
)";

// Clamps first, so that colours outside 0 to 1 saturate instead of wrapping round; 0.5 becomes
// 127.5 and rounds to 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Keeps pointers to the font and the texture cache, so both must outlive the pass. The attribute
// layout is recorded once in the vertex array; later uploads replace the buffers' contents but
// keep their names, so it stays valid.
CanvasPass::CanvasPass(Font& font, TextureCache& textures)
    : m_font(&font), m_textures(&textures), m_text(font),
      m_program(
          buildProgram("interface", kVertex, std::string(kDitherFunction) + kFragment,
                       {{kPosition, "aPosition"}, {kUv, "aUv"}, {kColour, "aColour"}, {kMode, "aMode"}})),
      m_vertexArray(makeVertexArray()), m_vertexBuffer(makeBuffer()), m_indexBuffer(makeBuffer()),
      m_atlas(makeTexture()) {
    m_matrix = glGetUniformLocation(m_program.get(), "uMatrix");
    m_texture = glGetUniformLocation(m_program.get(), "uTexture");
    glBindVertexArray(m_vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer.get());
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(kColour);
    // Normalised, so a byte of 255 reads as 1.0 in the shader, whereas the mode below is not, so a
    // 2 reads as 2.0.
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, colour)));
    glEnableVertexAttribArray(kMode);
    glVertexAttribPointer(kMode, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, mode)));
    // The vertex array remembers this binding, so it has to be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer.get());
    glBindVertexArray(0);
}

int CanvasPass::prepare(const std::vector<OrderedCanvas>& canvases) {
    const std::uint64_t revision = m_font->atlas().revision;
    build(canvases);
    // Glyphs seen for the first time went into the atlas while building; the quads built before them
    // may hold coordinates of the atlas before it grew, so build once more against the final atlas.
    if (m_font->atlas().revision != revision)
        build(canvases);
    // Comes after the last build, since building is what adds glyphs to the atlas and decides
    // whether the frame has text.
    const int uploads = uploadAtlas();
    uploadQuads();
    return uploads;
}

// Sends m_vertices to the GPU and makes sure that the index buffer covers as many quads. The
// indices depend only on the quad's number, so they are rewritten only when more quads are needed
// than ever before.
void CanvasPass::uploadQuads() {
    const int quads = int(m_vertices.size() / 4);
    if (quads > m_indexQuads) {
        // Grows by at least doubling, from a minimum of 256. A first frame of 300 quads makes room
        // for 300, and a later one of 301 makes room for 600.
        const int capacity = std::max(quads, std::max(256, m_indexQuads * 2));
        std::vector<std::uint32_t> indices;
        indices.reserve(std::size_t(capacity) * 6);
        // Two triangles per quad sharing the diagonal from corner 0 to corner 2: quad 1 gets 4, 5,
        // 6 and 4, 6, 7.
        for (std::uint32_t q = 0; q < std::uint32_t(capacity); ++q)
            for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(q * 4 + corner);
        // The element buffer binding belongs to the vertex array, so binding the array selects
        // m_indexBuffer for the upload.
        glBindVertexArray(m_vertexArray.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        m_indexQuads = capacity;
    }
    if (!m_vertices.empty()) {
        const std::size_t bytes = m_vertices.size() * sizeof(UiVertex);
        // The store keeps the largest size so far, so a smaller frame fills only its beginning.
        m_vertexCapacity = std::max(m_vertexCapacity, bytes);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer.get());
        // A fresh store each frame (same size, so the driver can recycle it): writing into the one
        // the last frame's draws may still read would make the driver wait for them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertexCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m_vertices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// Uses the same vertex, run and group lists as a frame, so it must not run between prepare() and
// the draws that depend on it.
void CanvasPass::warm(GLuint coverage, const std::vector<GLuint>& pictures, const Eye& eye,
                      const Viewport& target, FrameStats& stats) {
    m_vertices.clear();
    m_runs.clear();
    m_groups.clear();
    // Each texture in a group of its own, so that each run binds it: solid quads alone bind white.
    const float s = 0.01f;
    for (CanvasLayer layer : {CanvasLayer::World, CanvasLayer::Overlay, CanvasLayer::Screen}) {
        const auto quad = [&](QuadMode mode, GLuint texture) {
            QuadGroup group;
            group.layer = layer;
            // A 1 x 1 canvas with the default identity matrix lets the screen layer take the same
            // small corners as the other two.
            group.canvasSize = engine::Vec2(1.0f);
            group.firstRun = int(m_runs.size());
            m_groups.push_back(group);
            addQuad(
                {engine::Vec3(0.0f, 0.0f, 0.5f), engine::Vec3(0.0f, s, 0.5f), engine::Vec3(s, s, 0.5f),
                 engine::Vec3(s, 0.0f, 0.5f)},
                {engine::Vec2(0.0f), engine::Vec2(0.0f, 1.0f), engine::Vec2(1.0f), engine::Vec2(1.0f, 0.0f)},
                engine::Colour(1.0f, 1.0f, 1.0f, 0.5f), mode, texture);
        };
        quad(QuadMode::Solid, 0);
        quad(QuadMode::Coverage, coverage);
        for (GLuint picture : pictures)
            quad(QuadMode::Rgba, picture);
    }
    uploadQuads();
    for (CanvasLayer layer : {CanvasLayer::World, CanvasLayer::Overlay, CanvasLayer::Screen})
        draw(layer, eye, target, stats);
    m_vertices.clear();
    m_runs.clear();
    m_groups.clear();
}

// Rebuilds the lists from nothing, so calling it twice in a row leaves one set of quads, not two.
void CanvasPass::build(const std::vector<OrderedCanvas>& canvases) {
    m_vertices.clear();
    m_runs.clear();
    m_groups.clear();
    m_hasText = false;
    for (const OrderedCanvas& canvas : canvases) {
        beginCanvas(canvas);
        canvas.canvas->graphicsInDrawOrder(m_graphics);
        for (engine::ui::Graphic* graphic : m_graphics) {
            // Skips invisible graphics before any layout, so a fully transparent label adds no
            // glyphs to the atlas.
            const engine::Colour colour = graphic->renderColour();
            if (colour.a <= 0.0f || graphic->uiRect() == nullptr)
                continue;
            if (auto* label = dynamic_cast<engine::ui::TextLabel*>(graphic)) {
                m_hasText = true;
                // Glyph quads are laid out in the label's own space; the runs hold world
                // positions, so that labels with different transforms can share a draw call.
                const engine::Mat4& toWorld = label->transform().localToWorld();
                const auto at = [&](float x, float y) {
                    return engine::Vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f));
                };
                for (const GlyphQuad& q : m_text.of(*label)) {
                    // Corners go bottom left, top left, top right, bottom right, and the texture
                    // coordinates follow the same order. The slant leans the quad inside its box:
                    // with x from 0 to 10 and a slant of 2, the bottom edge runs from 0 to 8 and
                    // the top edge from 2 to 10.
                    engine::ui::ClipQuad quad{{at(q.min.x, q.min.y), at(q.min.x + q.slant, q.max.y),
                                               at(q.max.x, q.max.y), at(q.max.x - q.slant, q.min.y)},
                                              {engine::Vec2(q.uvTopLeft.x, q.uvBottomRight.y), q.uvTopLeft,
                                               engine::Vec2(q.uvBottomRight.x, q.uvTopLeft.y),
                                               q.uvBottomRight}};
                    if (!engine::ui::clipToMasks(label->object(), quad))
                        continue;
                    // A glyph with a colour of its own replaces the label's red, green and blue
                    // but still multiplies by the label's alpha and tint, so fading the label
                    // fades it too.
                    const engine::Colour glyphColour =
                        q.colour ? engine::Colour(q.colour->r, q.colour->g, q.colour->b, label->colour.a * q.colour->a) *
                                       label->tint()
                                 : colour;
                    addQuad(quad.corners, quad.uv, glyphColour, QuadMode::Coverage, m_atlas.get());
                }
                continue;
            }
            std::shared_ptr<const engine::Texture> texture;
            engine::Vec2 uvMin{0.0f}, uvMax{1.0f};
            if (auto* image = dynamic_cast<engine::ui::Image*>(graphic)) {
                texture = image->sprite.texture;
                uvMin = image->sprite.uvMin;
                uvMax = image->sprite.uvMax;
            } else if (auto* raw = dynamic_cast<engine::ui::RawImage*>(graphic)) {
                texture = raw->texture;
                uvMin = raw->uvMin;
                uvMax = raw->uvMax;
            } else {
                // Graphics of other kinds contribute no quads.
                continue;
            }
            // Clipped before its texture is resolved, so that rows scrolled out of a list cost nothing.
            engine::ui::ClipQuad quad{
                graphic->worldCorners(),
                {uvMin, engine::Vec2(uvMin.x, uvMax.y), uvMax, engine::Vec2(uvMax.x, uvMin.y)}};
            if (!engine::ui::clipToMasks(graphic->object(), quad))
                continue;
            const GLuint name = m_textures->resolve(texture);
            // A picture that resolves to the plain white texture needs no sampling, so it goes in
            // as solid and can join a run of any texture.
            const bool solid = name == m_textures->white();
            addQuad(quad.corners, quad.uv, colour, solid ? QuadMode::Solid : QuadMode::Rgba,
                    solid ? 0 : name);
        }
    }
}

// Continues the last group when layer, root and eye shift all match, and otherwise opens a new
// one. Only the last group is compared, because joining an earlier one would change the painting
// order.
void CanvasPass::beginCanvas(const OrderedCanvas& canvas) {
    // World and overlay canvases share the eye's matrix, so their runs may continue across canvases;
    // each screen canvas root has its own placement.
    const engine::ui::Canvas* root = canvas.layer == CanvasLayer::Screen ? canvas.root : nullptr;
    // A canvas shifted between the eyes draws with a matrix of its own in each.
    engine::Vec3 shift{0.0f};
    // The zero in w leaves out the root's translation, so this is a direction: an eyeShift of 0.04
    // gives 0.02 along the root's x axis, turned and scaled with the root.
    if (canvas.layer != CanvasLayer::Screen && canvas.root != nullptr && canvas.root->eyeShift != 0.0f)
        shift = engine::Vec3(canvas.root->transform().localToWorld() *
                             glm::vec4(canvas.root->eyeShift * 0.5f, 0.0f, 0.0f, 0.0f));
    if (!m_groups.empty() && m_groups.back().layer == canvas.layer && m_groups.back().root == root &&
        m_groups.back().leftEyeShift == shift)
        return;
    QuadGroup group;
    group.layer = canvas.layer;
    group.root = root;
    group.leftEyeShift = shift;
    group.firstRun = int(m_runs.size());
    if (root != nullptr) {
        const auto* rect = root->object().getComponent<engine::ui::UiRect>();
        const engine::ui::Rect r = rect ? rect->rect() : engine::ui::Rect{};
        group.canvasSize = r.size();
        // Read from right to left: world to the root's local space, then the rectangle's lowest
        // corner to the origin. A rectangle starting at (-540, -960) has that corner land on (0,
        // 0).
        group.worldToCanvas =
            glm::translate(engine::Mat4(1.0f), engine::Vec3(-r.min, 0.0f)) * root->transform().worldToLocal();
    }
    m_groups.push_back(group);
}

// Needs a group opened beforehand by beginCanvas() or warm(). Quads that come in the order solid,
// A, solid, B make two runs: the first three quads with texture A, then the last with B.
void CanvasPass::addQuad(const std::array<engine::Vec3, 4>& corners, const std::array<engine::Vec2, 4>& uv,
                         const engine::Colour& colour, QuadMode mode, GLuint texture) {
    QuadGroup& group = m_groups.back();
    // A group's first quad always starts a run, since the last run in the list belongs to another
    // group and would be drawn with that group's matrix.
    QuadRun* run = group.runs > 0 ? &m_runs.back() : nullptr;
    if (run != nullptr && mode != QuadMode::Solid && run->texture != 0 && run->texture != texture)
        run = nullptr;
    if (run == nullptr) {
        m_runs.push_back({texture, int(m_vertices.size() / 4), 0});
        ++group.runs;
        run = &m_runs.back();
    }
    // A run that has held only solid quads takes the texture of the first textured quad to join
    // it; the solid ones ignore it in the shader.
    if (run->texture == 0)
        run->texture = texture;
    ++run->quads;
    const std::array<std::uint8_t, 4> c{toByte(colour.r), toByte(colour.g), toByte(colour.b),
                                        toByte(colour.a)};
    for (int i = 0; i < 4; ++i)
        m_vertices.push_back({corners[std::size_t(i)], uv[std::size_t(i)], c, std::uint8_t(mode), {}});
}

// Rows are read as GL's current unpack state says, so a caller passing tightly packed pixels has
// to set the alignment to 1 first.
void allocateCoverage(int width, int height, const std::uint8_t* pixels) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Subtitles are read from across the hall, several times smaller than they were rasterised.
    // A mipmap level whose texels are wider than the empty border between bitmaps would mix
    // a neighbour's ink into a glyph's edge, so the chain stops where the border runs out.
    int maxLevel = 0;
    // Texels of level n are 2^n wide. A padding of 8 would allow levels up to 3, whose texels are
    // 8 wide, and stop before level 4 with 16.
    while ((2 << maxLevel) <= Font::kAtlasPadding)
        ++maxLevel;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
}

// Uploads the whole atlas when its revision differs from the one last sent. An atlas without a
// usable size or with too few pixels is passed over without recording its revision, so the next
// frame looks at it again.
int CanvasPass::uploadAtlas() {
    const GlyphAtlas& atlas = m_font->atlas();
    // Until a frame draws text the atlas stays on the CPU.
    if (!m_hasText || (m_atlasUploaded && atlas.revision == m_atlasRevision))
        return 0;
    if (atlas.width <= 0 || atlas.height <= 0 ||
        atlas.pixels.size() < std::size_t(atlas.width) * std::size_t(atlas.height))
        return 0;
    glBindTexture(GL_TEXTURE_2D, m_atlas.get());
    // One byte per pixel and no gaps between rows: with the default alignment of 4, a width that
    // is not a multiple of 4 would skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas.width == m_atlasWidth && atlas.height == m_atlasHeight) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.height, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels.data());
    } else {
        allocateCoverage(atlas.width, atlas.height, atlas.pixels.data());
        m_atlasWidth = atlas.width;
        m_atlasHeight = atlas.height;
    }
    // The upload writes level 0 only, so the smaller levels have to be made again after each
    // change.
    glGenerateMipmap(GL_TEXTURE_2D);
    m_atlasRevision = atlas.revision;
    m_atlasUploaded = true;
    return 1;
}

// Sets GL state only once a group of this layer has something to draw, so an empty layer costs no
// GL calls. Relies on the viewport already being `target`, since the screen matrix is worked out
// from its size.
void CanvasPass::draw(CanvasLayer layer, const Eye& eye, const Viewport& target, FrameStats& stats) const {
    bool started = false;
    for (const QuadGroup& group : m_groups) {
        if (group.layer != layer || group.runs == 0)
            continue;
        if (!started) {
            started = true;
            glUseProgram(m_program.get());
            glUniform1i(m_texture, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(m_vertexArray.get());
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that an opaque target stays opaque: 0.5 drawn over
            // 1.0 gives 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Canvases often lie in one plane; without depth writes, later quads paint over
            // earlier ones whatever their depth.
            glDepthMask(GL_FALSE);
            if (layer == CanvasLayer::World) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
        }
        if (layer == CanvasLayer::Screen) {
            const ScreenFit fit = ScreenFit::of(group.canvasSize, target.width, target.height);
            // ScreenFit answers an empty canvas with a scale of 1, so the canvas size has to be
            // tested as well.
            if (fit.scale <= 0.0f || group.canvasSize.x <= 0.0f || group.canvasSize.y <= 0.0f)
                continue;
            // Read from right to left: world to canvas units, canvas units to target pixels,
            // pixels to clip space. The zero z scale flattens the canvas, so a tilted or distant
            // graphic cannot fall outside the depth range.
            engine::Mat4 matrix =
                glm::ortho(0.0f, float(target.width), 0.0f, float(target.height), -1.0f, 1.0f) *
                glm::translate(engine::Mat4(1.0f), engine::Vec3(fit.offset, 0.0f)) *
                glm::scale(engine::Mat4(1.0f), engine::Vec3(fit.scale, fit.scale, 0.0f)) *
                group.worldToCanvas;
            glUniformMatrix4fv(m_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
            // The canvas is a phone's screen: what lies beyond its edges (a step waiting to slide in)
            // stays hidden, as it would off the phone.
            const engine::Vec2 low = fit.toWindow(engine::Vec2(0.0f));
            const engine::Vec2 high = fit.toWindow(group.canvasSize);
            // Edges are rounded to the nearest pixel. A 1080 x 1920 canvas in a 1920 x 1080 target
            // has scale 0.5625 and runs from 656.25 to 1263.75 across, which gives 656 to 1264.
            const int x0 = int(std::floor(low.x + 0.5f)), y0 = int(std::floor(low.y + 0.5f));
            const int x1 = int(std::floor(high.x + 0.5f)), y1 = int(std::floor(high.y + 0.5f));
            glEnable(GL_SCISSOR_TEST);
            // The fit is relative to the viewport but the scissor box is in framebuffer pixels,
            // hence the added target origin. A negative width or height would be a GL error, which
            // would leave the previous box in force.
            glScissor(target.x + x0, target.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (eye.side != 0 && group.leftEyeShift != engine::Vec3(0.0f)) {
            // The left eye's copy moves to its right, the right eye's to its left: both towards the nose.
            const engine::Mat4 matrix =
                eye.viewProjection * glm::translate(engine::Mat4(1.0f), group.leftEyeShift * float(-eye.side));
            glUniformMatrix4fv(m_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
        } else {
            glUniformMatrix4fv(m_matrix, 1, GL_FALSE, glm::value_ptr(eye.viewProjection));
        }
        for (int r = group.firstRun; r < group.firstRun + group.runs; ++r) {
            const QuadRun& run = m_runs[std::size_t(r)];
            // An all-solid run has no texture of its own, so white stands in for it.
            glBindTexture(GL_TEXTURE_2D, run.texture != 0 ? run.texture : m_textures->white());
            // The offset is in bytes: a run starting at quad 10 begins at 10 * 6 * 4 = 240.
            glDrawElements(
                GL_TRIANGLES, run.quads * 6, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(std::size_t(run.firstQuad) * 6 * sizeof(std::uint32_t)));
            ++stats.drawCalls;
            stats.triangles += run.quads * 2;
        }
    }
    // Puts back what the layer changed for whatever draws next. Depth writes matter most: while
    // they are off, even clearing the depth buffer has no effect.
    if (started) {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }
}

} // namespace platform::gles::render
