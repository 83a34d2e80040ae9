#include "platform/gles/renderer.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/gles/font.hpp"
#include "platform/gles/screen_fit.hpp"
#include "render/mesh_cache.hpp"
#include "render/texture_cache.hpp"
#include "renderer_test_suite.hpp"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::gles {
namespace {

using namespace engine;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool near(const Rgb& c, const Rgb& expected, int tolerance = 3) {
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance;
}

/// A frame read back, addressed like GL and ScreenFit: x right, y up from the bottom row.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // rows from the top

    Rgb at(int x, int y) const {
        const std::size_t i = (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Rgb at(Vec2 p) const { return at(int(std::floor(p.x)), int(std::floor(p.y))); }

    /// Mean x of the pixels in columns [x0, x1) that pass `pick`; none when no pixel does.
    template <class Pick> std::optional<float> centroidX(int x0, int x1, Pick pick) const {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = x0; x < x1; ++x)
                if (pick(at(x, y))) {
                    sum += x + 0.5;
                    ++count;
                }
        if (count == 0)
            return std::nullopt;
        return float(sum / count);
    }
};

std::shared_ptr<Mesh> cube(float size) {
    // Each face its own four corners, so that the normals stay flat.
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::int32_t> t;
    const float h = size * 0.5f;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int a = 0; a < 3; ++a)
        for (float sign : {-1.0f, 1.0f}) {
            const Vec3 n = axes[a] * sign, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            const auto base = std::int32_t(v.size());
            for (Vec2 c : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)})
                v.push_back((n + u * c.x + w * c.y) * h);
            // Counter-clockwise seen from outside: the face normal of (a, b, c) points along n.
            if (glm::dot(glm::cross(v[base + 1] - v[base], v[base + 2] - v[base]), n) > 0.0f)
                t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else
                t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    mesh->setVertices(std::move(v));
    mesh->setTriangles(std::move(t));
    mesh->recalculateNormals();
    return mesh;
}

// A square in the xy plane facing -z (towards a camera looking down +z), uv over its whole face.
std::shared_ptr<Mesh> quad(float size, bool normals = true, bool reversed = false) {
    auto mesh = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    mesh->setVertices({{-h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}, {h, -h, 0.0f}});
    mesh->setUv({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    if (reversed)
        mesh->setTriangles({0, 2, 1, 0, 3, 2});
    else
        mesh->setTriangles({0, 1, 2, 0, 2, 3});
    if (normals)
        mesh->recalculateNormals();
    return mesh;
}

// A curved screen's face: part of a cylinder about a vertical axis `radius` behind the viewer's side
// of it, `width` along the arc, its middle at the origin facing -z, in columns x rows quads.
std::shared_ptr<Mesh> curvedPanel(float width, float height, float radius, int columns, int rows) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::int32_t> t;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float u = float(i) / float(columns), w = float(j) / float(rows);
            const float angle = (u - 0.5f) * width / radius;
            v.push_back({radius * std::sin(angle), (w - 0.5f) * height, radius * (std::cos(angle) - 1.0f)});
            uv.push_back({u, w});
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const auto a = std::int32_t(j * (columns + 1) + i), b = a + 1, c = a + columns + 1, d = c + 1;
            // Counter-clockwise seen from -z, as quad() is.
            t.insert(t.end(), {a, c, d, a, d, b});
        }
    mesh->setVertices(std::move(v));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(t));
    mesh->recalculateNormals();
    return mesh;
}

class RendererTest : public renderer_test::ContextAndFontTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        ContextAndFontTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(suiteContext->width(), kWidth);
        ASSERT_EQ(suiteContext->height(), kHeight);
        renderer = std::make_unique<Renderer>(*suiteFont);
    }
    void TearDown() override { ui::setTextLayout(engine, nullptr); }

    Camera& addCamera(Vec3 position = Vec3(0.0f), Quat rotation = identityRotation(),
                      Colour clear = {0.0f, 0.0f, 0.0f, 1.0f}) {
        Object& object = engine.createObject({.name = "View Camera",
                                              .tag = std::string(Camera::kViewCameraTag),
                                              .position = position,
                                              .rotation = rotation});
        Camera& camera = object.addComponent<Camera>();
        camera.clearColour = clear;
        return camera;
    }
    MeshRenderer& addSolid(std::shared_ptr<Mesh> mesh, Vec3 position, Colour colour, bool lit = true,
                           Object* parent = nullptr) {
        Object& object = engine.createObject({.name = "Solid", .parent = parent, .position = position});
        auto& r = object.addComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.colour = colour;
        r.lit = lit;
        return r;
    }

    Frame draw(View view = {.width = kWidth, .height = kHeight}) {
        renderer->render(engine, view);
        return {kWidth, kHeight, renderer->readPixels(kWidth, kHeight)};
    }

    // Where a world point lands in the window, pixels from the bottom left, for a mono view.
    static Vec2 project(const Camera& camera, Vec3 world, int width = kWidth, int height = kHeight) {
        const glm::vec4 clip =
            camera.projection(float(width) / float(height)) * camera.view() * glm::vec4(world, 1.0f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        return (ndc * 0.5f + 0.5f) * Vec2(float(width), float(height));
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, LitSurfacesFollowTheHouseLightsAndShowTheirShape) {
    // From above and in front, a cube shows its top and its front face.
    const Quat down = glm::angleAxis(std::atan2(1.5f, 3.0f), kRight);
    Camera& camera = addCamera({0.0f, 1.5f, 0.0f}, down);
    addSolid(cube(1.0f), {0.0f, 0.0f, 3.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    const Vec2 top = project(camera, {0.0f, 0.5f, 3.0f});
    const Vec2 front = project(camera, {0.0f, -0.2f, 2.5f});

    engine.setAmbientLight({0.55f, 0.55f, 0.55f, 1.0f});
    const Frame on = draw();
    engine.setAmbientLight({0.02f, 0.02f, 0.02f, 1.0f});
    const Frame off = draw();

    EXPECT_GT(on.at(top).luminance(), 120) << on.at(top);
    EXPECT_GT(on.at(front).luminance(), 60) << on.at(front);
    EXPECT_GT(std::abs(on.at(top).luminance() - on.at(front).luminance()), 15)
        << "faces turned differently to the light look alike: " << on.at(top) << " " << on.at(front);
    EXPECT_LT(off.at(top).luminance(), 16) << off.at(top);
    EXPECT_LT(off.at(front).luminance(), 16) << off.at(front);
    EXPECT_TRUE(near(on.at(4, 4), {0, 0, 0})) << "the background is the camera's clear colour";
}

TEST_F(RendererTest, UnlitSurfaceKeepsItsColourInTheDark) {
    Camera& camera = addCamera();
    addSolid(quad(1.0f), {0.0f, 0.0f, 2.0f}, {1.0f, 0.2f, 0.0f, 1.0f}, false);
    engine.setAmbientLight({0.02f, 0.02f, 0.03f, 1.0f});
    const Frame frame = draw();
    EXPECT_TRUE(near(frame.at(project(camera, {0.0f, 0.0f, 2.0f})), {255, 51, 0}))
        << frame.at(kWidth / 2, kHeight / 2);
}

TEST_F(RendererTest, FacesTurnedAwayAreSkippedUnlessBothFacesAreAskedForAndLitOnTheSideSeen) {
    // One square facing the camera by Mesh's rule (or wound the other way, or mirrored by its
    // transform), its normals computed or absent. What draws is lit alike: a face is lit on the side
    // the eye sees, and a mesh without normals gets flat ones.
    struct Case {
        bool normals;
        bool reversed;
        bool mirrored;
        bool cull;
        bool drawn;
    };
    const Case cases[] = {
        {true, false, false, true, true},  {false, false, false, true, true},
        {true, true, false, true, false},  {false, true, false, true, false},
        {true, false, true, true, true},   {true, true, true, true, false},
        {true, false, false, false, true}, {true, true, false, false, true},
        {false, true, false, false, true}, {true, true, true, false, true},
    };
    engine.setAmbientLight({0.55f, 0.55f, 0.55f, 1.0f});
    Camera& camera = addCamera();
    std::optional<Rgb> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "normals " << c.normals << ", reversed " << c.reversed
                                          << ", mirrored " << c.mirrored << ", culling " << c.cull);
        MeshRenderer& solid =
            addSolid(quad(1.0f, c.normals, c.reversed), {0.0f, 0.0f, 2.0f}, {0.6f, 0.6f, 0.6f, 1.0f});
        if (c.mirrored)
            solid.transform().setLocalScale({-1.0f, 1.0f, 1.0f});
        const Rgb seen = draw({.width = kWidth, .height = kHeight, .cullBackFaces = c.cull})
                             .at(project(camera, {0.0f, 0.0f, 2.0f}));
        if (c.drawn) {
            EXPECT_GT(seen.luminance(), 40) << seen;
            if (!first)
                first = seen;
            EXPECT_TRUE(near(seen, *first, 2)) << seen << " against " << *first;
        } else {
            EXPECT_TRUE(near(seen, {0, 0, 0})) << seen;
        }
        engine.destroy(solid.object());
        engine.step(0.0f);
    }
}

TEST_F(RendererTest, TexturePixelsShowTheRightWayUpAndUploadOncePerRevision) {
    Camera& camera = addCamera();
    auto texture = std::make_shared<Texture>();
    texture->width = 2;
    texture->height = 2;
    // Rows from the bottom: red, green; then blue, white.
    texture->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    MeshRenderer& screen = addSolid(quad(2.0f), {0.0f, 0.0f, 2.0f}, Colour(1.0f), false);
    screen.texture = texture;
    const auto seen = [&](const Frame& f, float x, float y) { return f.at(project(camera, {x, y, 2.0f})); };

    Frame frame = draw();
    EXPECT_TRUE(near(seen(frame, -0.5f, -0.5f), {255, 0, 0})) << seen(frame, -0.5f, -0.5f);
    EXPECT_TRUE(near(seen(frame, 0.5f, -0.5f), {0, 255, 0})) << seen(frame, 0.5f, -0.5f);
    EXPECT_TRUE(near(seen(frame, -0.5f, 0.5f), {0, 0, 255})) << seen(frame, -0.5f, 0.5f);
    EXPECT_TRUE(near(seen(frame, 0.5f, 0.5f), {255, 255, 255})) << seen(frame, 0.5f, 0.5f);
    EXPECT_EQ(renderer->stats().textureUploads, 1);

    // New pixels without a new revision are not looked at; the revision brings them.
    for (std::size_t i = 0; i < texture->rgba.size(); i += 4) {
        texture->rgba[i] = 255;
        texture->rgba[i + 1] = 255;
        texture->rgba[i + 2] = 0;
    }
    frame = draw();
    EXPECT_TRUE(near(seen(frame, -0.5f, -0.5f), {255, 0, 0}));
    EXPECT_EQ(renderer->stats().textureUploads, 0);
    ++texture->revision;
    frame = draw();
    EXPECT_TRUE(near(seen(frame, -0.5f, -0.5f), {255, 255, 0})) << seen(frame, -0.5f, -0.5f);
    EXPECT_EQ(renderer->stats().textureUploads, 1);
    draw();
    EXPECT_EQ(renderer->stats().textureUploads, 0);
}

TEST_F(RendererTest, EachEyeSamplesItsOwnRegionOfTheTextureAndASingleViewTheLeftEyes) {
    Camera& camera = addCamera();
    // Eight texels each way, so that filtering blends colours only next to where the halves meet.
    auto texture = std::make_shared<Texture>();
    texture->width = 8;
    texture->height = 8;
    const auto paint = [&](bool sideBySide) {
        texture->rgba.clear();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Rows from the bottom: over-under puts the left eye's red in the upper rows.
                const bool first = sideBySide ? x < 4 : y >= 4;
                texture->rgba.insert(texture->rgba.end(),
                                     {std::uint8_t(first ? 255 : 0), 0, std::uint8_t(first ? 0 : 255), 255});
            }
        ++texture->revision;
    };
    paint(true);
    MeshRenderer& screen = addSolid(quad(2.0f), {0.0f, 0.0f, 2.0f}, Colour(1.0f), false);
    screen.texture = texture;
    const Rgb red{255, 0, 0}, blue{0, 0, 255};
    const View stereo{.width = kWidth, .height = kHeight, .stereo = true};

    // Untold, both eyes see the whole frame, its halves either side of the quad's middle.
    Frame frame = draw(stereo);
    EXPECT_TRUE(near(frame.at(kWidth / 4 - 30, kHeight / 2), red)) << frame.at(kWidth / 4 - 30, kHeight / 2);
    EXPECT_TRUE(near(frame.at(3 * kWidth / 4 + 30, kHeight / 2), blue))
        << frame.at(3 * kWidth / 4 + 30, kHeight / 2);

    screen.leftEyeRegion = {.offset = {0.0f, 0.0f}, .scale = {0.5f, 1.0f}};
    screen.rightEyeRegion = {.offset = {0.5f, 0.0f}, .scale = {0.5f, 1.0f}};
    frame = draw(stereo);
    for (int dx : {-30, 0, 30}) {
        EXPECT_TRUE(near(frame.at(kWidth / 4 + dx, kHeight / 2), red))
            << "left eye " << dx << ": " << frame.at(kWidth / 4 + dx, kHeight / 2);
        EXPECT_TRUE(near(frame.at(3 * kWidth / 4 + dx, kHeight / 2), blue))
            << "right eye " << dx << ": " << frame.at(3 * kWidth / 4 + dx, kHeight / 2);
    }
    frame = draw();
    for (int dx : {-50, 0, 50})
        EXPECT_TRUE(near(frame.at(kWidth / 2 + dx, kHeight / 2), red))
            << "a single view " << dx << ": " << frame.at(kWidth / 2 + dx, kHeight / 2);
    // Up to the region's very edge: no blue filtered in from the other eye's half.
    const Rgb edge = frame.at(project(camera, {0.98f, 0.0f, 2.0f}));
    EXPECT_TRUE(near(edge, red)) << "at the right edge " << edge;

    paint(false);
    screen.leftEyeRegion = {.offset = {0.0f, 0.5f}, .scale = {1.0f, 0.5f}};
    screen.rightEyeRegion = {.offset = {0.0f, 0.0f}, .scale = {1.0f, 0.5f}};
    frame = draw(stereo);
    for (int dy : {-30, 0, 30}) {
        EXPECT_TRUE(near(frame.at(kWidth / 4, kHeight / 2 + dy), red))
            << "upper half, left eye " << dy << ": " << frame.at(kWidth / 4, kHeight / 2 + dy);
        EXPECT_TRUE(near(frame.at(3 * kWidth / 4, kHeight / 2 + dy), blue))
            << "lower half, right eye " << dy << ": " << frame.at(3 * kWidth / 4, kHeight / 2 + dy);
    }
}

TEST_F(RendererTest, TextureNotReadableShowsFromItsGpuCopyAfterGivingUpItsPixels) {
    Camera& camera = addCamera();
    auto texture = std::make_shared<Texture>();
    texture->width = 2;
    texture->height = 1;
    texture->rgba = {255, 0, 0, 255, 0, 0, 255, 255}; // red, blue
    texture->revision = 1;
    texture->readable = false;
    int restores = 0;
    texture->restore = [&] { ++restores; };
    MeshRenderer& screen = addSolid(quad(2.0f), {0.0f, 0.0f, 2.0f}, Colour(1.0f), false);
    screen.texture = texture;
    const auto seen = [&](const Frame& f, float x) { return f.at(project(camera, {x, 0.0f, 2.0f})); };

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const Frame f = draw();
        EXPECT_TRUE(near(seen(f, -0.5f), {255, 0, 0})) << seen(f, -0.5f);
        EXPECT_TRUE(near(seen(f, 0.5f), {0, 0, 255})) << seen(f, 0.5f);
        EXPECT_EQ(renderer->stats().textureUploads, frame == 0 ? 1 : 0);
        EXPECT_TRUE(texture->rgba.empty() && texture->rgba.capacity() == 0) << "freed, not just cleared";
        EXPECT_EQ(texture->width, 2);
    }
    // New pixels with a new revision, at another size, go up and are given up again.
    texture->width = 1;
    texture->rgba = {0, 255, 0, 255};
    ++texture->revision;
    Frame f = draw();
    EXPECT_TRUE(near(seen(f, -0.5f), {0, 255, 0})) << seen(f, -0.5f);
    EXPECT_EQ(renderer->stats().textureUploads, 1);
    EXPECT_TRUE(texture->rgba.empty());
    EXPECT_EQ(restores, 0) << "its copy here needs nothing back";

    // A renderer that never had the copy (a new context) asks for the pixels; until they come the
    // surface shows its colour alone.
    renderer = std::make_unique<Renderer>(*suiteFont);
    f = draw();
    EXPECT_EQ(restores, 1);
    EXPECT_TRUE(near(seen(f, 0.0f), {255, 255, 255})) << seen(f, 0.0f);
    draw();
    EXPECT_EQ(restores, 1) << "asked once: a restore may answer on a later frame";
    texture->rgba = {0, 255, 0, 255};
    ++texture->revision;
    f = draw();
    EXPECT_TRUE(near(seen(f, 0.0f), {0, 255, 0})) << seen(f, 0.0f);
    EXPECT_TRUE(texture->rgba.empty());
}

TEST_F(RendererTest, TextureWithoutPixelsDrawsWhiteAndABackendTextureIsBoundAsItIs) {
    Camera& camera = addCamera();
    auto texture = std::make_shared<Texture>();
    texture->width = 640;
    texture->height = 360; // a video's size, before its first frame
    MeshRenderer& screen = addSolid(quad(2.0f), {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.5f, 1.0f}, false);
    screen.texture = texture;
    const Vec2 centre = project(camera, {0.0f, 0.0f, 2.0f});
    EXPECT_TRUE(near(draw().at(centre), {255, 255, 128}));

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const std::uint8_t cyan[4] = {0, 200, 200, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, cyan);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    texture->gpuTexture = name;
    const Frame frame = draw();
    EXPECT_TRUE(near(frame.at(centre), {0, 200, 100})) << frame.at(centre);
    EXPECT_EQ(renderer->stats().textureUploads, 0);
    glDeleteTextures(1, &name);
}

TEST_F(RendererTest, PictureJustBeforeItsBackingShowsAtEveryTurnOfTheHead) {
    // A screen's picture hangs just in front of the frame behind it, metres from the eye, and is drawn
    // after it; depths worked out at low precision tie or swap at some angles, and the frame then
    // covers the picture whole, or in shards where the corners of its triangles round the wrong way.
    auto picture = std::make_shared<Texture>();
    picture->width = 4;
    picture->height = 4;
    picture->rgba.assign(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < picture->rgba.size(); i += 4)
        picture->rgba[i] = picture->rgba[i + 3] = 255;
    engine.setAmbientLight({0.1f, 0.1f, 0.12f, 1.0f});
    struct Case {
        const char* name;
        Vec3 eye;
        Vec3 front;  // the middle of the frame's front face
        float gap;   // from the picture to the frame's front
        float curve; // the screen's radius; 0 for flat
    };
    // The screening room's screen (a frame 10 cm deep, the picture 1 cm before it) and the void's
    // (curved, 6 cm apart).
    const Case cases[] = {{"screening room", {0.0f, 1.2f, -1.35f}, {0.0f, 1.75f, 4.25f}, 0.01f, 0.0f},
                          {"void", {0.35f, 1.2f, 0.15f}, {0.0f, 3.2f, 12.0f}, 0.06f, 12.0f}};
    for (const Case& c : cases) {
        const Vec3 middle = c.front - Vec3(0.0f, 0.0f, c.gap);
        MeshRenderer* frame = nullptr;
        MeshRenderer* film = nullptr;
        const Colour grey{0.5f, 0.5f, 0.52f, 1.0f}, red{1.0f, 0.0f, 0.0f, 1.0f};
        if (c.curve > 0.0f) {
            frame = &addSolid(curvedPanel(8.3f, 4.8f, c.curve + c.gap, 32, 8), c.front, grey);
            film = &addSolid(curvedPanel(8.0f, 4.5f, c.curve, 32, 8), middle, red, false);
        } else {
            frame = &addSolid(cube(1.0f), c.front + Vec3(0.0f, 0.0f, 0.05f), grey);
            frame->transform().setLocalScale({3.9f, 2.3f, 0.1f});
            film = &addSolid(quad(1.8f), middle, red, false);
        }
        for (const bool textured : {false, true}) {
            if (textured) {
                film->colour = Colour(1.0f);
                film->texture = picture;
            }
            for (const float yaw : {0.0f, 0.3f, 1.0f, -2.0f})
                for (const float pitch : {0.0f, -0.5f, 5.0f}) {
                    SCOPED_TRACE(::testing::Message() << c.name << ", " << (textured ? "textured" : "plain")
                                                      << ", yaw " << yaw << ", pitch " << pitch);
                    const Quat turn =
                        glm::angleAxis(glm::radians(yaw), kUp) * glm::angleAxis(glm::radians(-pitch), kRight);
                    Camera& camera = addCamera(c.eye, turn);
                    camera.fieldOfView = 90.0f;
                    const Frame seen = draw();
                    // Points over the middle of the picture, away from its edges.
                    int covered = 0;
                    for (float x = -0.6f; x <= 0.61f; x += 0.2f)
                        for (float y = -0.6f; y <= 0.61f; y += 0.2f)
                            covered +=
                                !near(seen.at(project(camera, middle + Vec3(x, y, 0.0f))), {255, 0, 0});
                    EXPECT_EQ(covered, 0) << seen.at(project(camera, middle));
                    engine.destroy(camera.object());
                    engine.step(0.0f);
                }
        }
        engine.destroy(film->object());
        engine.destroy(frame->object());
        engine.step(0.0f);
    }
}

TEST_F(RendererTest, DarkGradientsShowAsAnEvenGrainRatherThanBands) {
    // A dark ramp across the view spans only a few 8-bit steps; drawn exactly, each step is a flat band
    // many pixels wide. On a mesh and on an interface image alike.
    auto ramp = std::make_shared<Texture>();
    ramp->width = 2;
    ramp->height = 1;
    ramp->rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    // Painted in full, tinted dark where it is drawn, as the panels are.
    const Colour tint{12.0f / 255.0f, 12.0f / 255.0f, 12.0f / 255.0f, 1.0f};
    Camera& camera = addCamera();
    for (const bool onCanvas : {false, true}) {
        SCOPED_TRACE(onCanvas ? "interface image" : "mesh");
        Object* drawn = nullptr;
        if (onCanvas) {
            ui::Canvas& canvas = ui::makeCanvas(
                engine, {.space = ui::CanvasSpace::Screen, .size = {float(kWidth), float(kHeight)}});
            ui::makeRawImage(canvas.object(), {.anchorMin = Vec2(0.0f),
                                               .anchorMax = Vec2(0.0f),
                                               .pivot = Vec2(0.0f),
                                               .size = {float(kWidth), float(kHeight)},
                                               .colour = tint,
                                               .texture = ramp});
            drawn = &canvas.object();
        } else {
            // As wide as the view a metre away.
            const float width =
                2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f) * float(kWidth) / float(kHeight);
            MeshRenderer& wall = addSolid(quad(width), {0.0f, 0.0f, 1.0f}, tint, false);
            wall.texture = ramp;
            drawn = &wall.object();
        }
        const Frame frame = draw();
        // Over the middle of the ramp, the means of narrow columns of pixels (2 x 32) should climb as
        // evenly as the ramp does: bands make them stairs, off the line by up to half a step.
        constexpr int kWide = 2, kTall = 32;
        const int y0 = kHeight / 2 - kTall / 2, from = kWidth / 4 + 8, to = kWidth * 3 / 4 - 8;
        std::vector<double> xs, means;
        for (int x0 = from; x0 + kWide <= to; x0 += kWide) {
            int sum = 0;
            for (int y = y0; y < y0 + kTall; ++y)
                for (int x = x0; x < x0 + kWide; ++x)
                    sum += frame.at(x, y).r;
            xs.push_back(x0 + kWide * 0.5);
            means.push_back(double(sum) / (kWide * kTall));
        }
        // The least-squares line through the means.
        const double n = double(xs.size()), mx = std::accumulate(xs.begin(), xs.end(), 0.0) / n,
                     my = std::accumulate(means.begin(), means.end(), 0.0) / n;
        double sxy = 0.0, sxx = 0.0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            sxy += (xs[i] - mx) * (means[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
        }
        const double slope = sxy / sxx;
        double worst = 0.0;
        for (std::size_t i = 0; i < xs.size(); ++i)
            worst = std::max(worst, std::abs(means[i] - (my + slope * (xs[i] - mx))));
        EXPECT_GT(slope * double(to - from), 4.0) << "a ramp, brighter to the right";
        EXPECT_LT(worst, 0.25) << "block means off the ramp by " << worst << " of a step";
        engine.destroy(*drawn);
        engine.step(0.0f);
    }
}

TEST_F(RendererTest, StereoEyesSeeANearObjectApartByItsParallaxAndTheFarOneTogether) {
    Camera& camera = addCamera();
    const float separation = 0.064f, nearZ = 0.5f, farZ = 50.0f;
    // Flat squares, so that no side face shifts what each eye sees; the far one above the near one.
    addSolid(quad(0.05f), {0.0f, 0.0f, nearZ}, {1.0f, 0.0f, 0.0f, 1.0f}, false);
    addSolid(quad(4.0f), {0.0f, 5.0f, farZ}, {0.0f, 1.0f, 0.0f, 1.0f}, false);
    const Frame frame =
        draw({.width = kWidth, .height = kHeight, .stereo = true, .eyeSeparation = separation});

    const int half = kWidth / 2;
    const auto red = [](Rgb c) { return c.r > 128 && c.g < 64; };
    const auto green = [](Rgb c) { return c.g > 128 && c.r < 64; };
    const auto leftRed = frame.centroidX(0, half, red), rightRed = frame.centroidX(half, kWidth, red);
    const auto leftGreen = frame.centroidX(0, half, green), rightGreen = frame.centroidX(half, kWidth, green);
    ASSERT_TRUE(leftRed && rightRed && leftGreen && rightGreen);

    // Parallel eyes: a point at depth z moves by separation / z in view space between them, which the
    // projection scales by its x factor into a half-width eye.
    const float xScale = camera.projection(float(half) / float(kHeight))[0][0];
    const auto disparity = [&](float z) { return separation / z * xScale * float(half) * 0.5f; };
    // The left eye sits to the left, so it sees things further to the right in its image.
    EXPECT_NEAR(*leftRed - (*rightRed - float(half)), disparity(nearZ), 1.0f);
    EXPECT_NEAR(*leftGreen - (*rightGreen - float(half)), disparity(farZ), 0.5f);
    EXPECT_LT(disparity(farZ), 0.5f);
    // Each eye is centred on the camera's axis, not on the drawable.
    EXPECT_NEAR(*leftGreen, float(half) * 0.5f, 1.0f);
}

TEST_F(RendererTest, ACanvasEyeShiftMovesEachEyesCopyHalfOfItTowardsTheNoseAndNotTheMonoView) {
    Camera& camera = addCamera();
    const float separation = 0.064f, z = 2.0f;
    // A square on a canvas of centimetres, its eyes' copies 16 cm apart; a canvas nested in it moves
    // with it.
    ui::Canvas& canvas = ui::makeCanvas(
        engine, {.position = {-0.3f, 0.0f, z}, .size = {400.0f, 400.0f}, .metresPerUnit = 0.01f});
    ui::makeImage(canvas.object(), {.size = {20.0f, 20.0f}, .colour = {1.0f, 0.0f, 0.0f, 1.0f}});
    Object& holder = ui::makeElement(canvas.object(), {.position = {60.0f, 0.0f}, .size = {20.0f, 20.0f}});
    ui::Canvas& nested = ui::makeCanvas(engine, {.parent = &holder, .size = {20.0f, 20.0f}});
    ui::makeImage(nested.object(), {.size = {20.0f, 20.0f}, .colour = {0.0f, 1.0f, 0.0f, 1.0f}});
    const auto red = [](Rgb c) { return c.r > 128 && c.g < 64; };
    const auto green = [](Rgb c) { return c.g > 128 && c.r < 64; };
    const int half = kWidth / 2;
    const View stereo{.width = kWidth, .height = kHeight, .stereo = true, .eyeSeparation = separation};

    const Frame still = draw(stereo);
    const Frame mono = draw();
    canvas.eyeShift = 16.0f;
    const Frame shifted = draw(stereo);
    const Frame monoShifted = draw();

    // 8 cm at 2 metres, in a half-width eye's pixels.
    const float xScale = camera.projection(float(half) / float(kHeight))[0][0];
    const float move = 0.08f / z * xScale * float(half) * 0.5f;
    for (const auto& [name, pick] : {std::pair{"the canvas", +red}, std::pair{"the nested one", +green}}) {
        SCOPED_TRACE(name);
        const auto left = still.centroidX(0, half, pick), right = still.centroidX(half, kWidth, pick);
        const auto leftShifted = shifted.centroidX(0, half, pick);
        const auto rightShifted = shifted.centroidX(half, kWidth, pick);
        ASSERT_TRUE(left && right && leftShifted && rightShifted);
        EXPECT_NEAR(*leftShifted - *left, move, 0.5f) << "the left eye's copy goes right";
        EXPECT_NEAR(*rightShifted - *right, -move, 0.5f) << "the right eye's goes left";
        EXPECT_EQ(mono.centroidX(0, kWidth, pick), monoShifted.centroidX(0, kWidth, pick));
    }
    EXPECT_GT(move, 2.0f);
}

TEST_F(RendererTest, ScreenCanvasLandsWhereScreenFitPutsItInEachEye) {
    struct Case {
        const char* name;
        bool stereo;
    };
    const Case cases[] = {{"mono", false}, {"stereo", true}};
    addCamera(Vec3(0.0f), identityRotation(), {0.2f, 0.2f, 0.2f, 1.0f});
    const Vec2 size{1080.0f, 1920.0f};
    ui::Canvas& canvas = ui::makeCanvas(engine, {.space = ui::CanvasSpace::Screen, .size = size});
    ui::makeImage(canvas.object(), {.anchorMin = Vec2(0.0f),
                                    .anchorMax = Vec2(0.0f),
                                    .pivot = Vec2(0.0f),
                                    .position = {200.0f, 400.0f},
                                    .size = {400.0f, 800.0f},
                                    .colour = {0.0f, 0.0f, 1.0f, 1.0f}});
    // Half of this one lies beyond the canvas's right edge, where the phone's screen would end.
    ui::makeImage(canvas.object(), {.anchorMin = Vec2(0.0f),
                                    .anchorMax = Vec2(0.0f),
                                    .pivot = Vec2(0.0f),
                                    .position = {1000.0f, 400.0f},
                                    .size = {400.0f, 800.0f},
                                    .colour = {1.0f, 0.0f, 0.0f, 1.0f}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = draw({.width = kWidth, .height = kHeight, .stereo = c.stereo});
        const int eyes = c.stereo ? 2 : 1;
        const int eyeWidth = kWidth / eyes;
        const ScreenFit fit = ScreenFit::of(size, eyeWidth, kHeight);
        for (int eye = 0; eye < eyes; ++eye) {
            SCOPED_TRACE(eye);
            const Vec2 shift{float(eye * eyeWidth), 0.0f};
            const auto at = [&](Vec2 canvasPoint) { return frame.at(fit.toWindow(canvasPoint) + shift); };
            EXPECT_TRUE(near(at({400.0f, 800.0f}), {0, 0, 255})) << at({400.0f, 800.0f});
            EXPECT_TRUE(near(at({230.0f, 430.0f}), {0, 0, 255})) << "just inside the corner";
            EXPECT_TRUE(near(at({170.0f, 430.0f}), {51, 51, 51})) << "left of the image";
            EXPECT_TRUE(near(at({400.0f, 1230.0f}), {51, 51, 51})) << "above the image";
            EXPECT_TRUE(near(at({1040.0f, 800.0f}), {255, 0, 0})) << "inside the canvas";
            EXPECT_TRUE(near(at({1120.0f, 800.0f}), {51, 51, 51}))
                << at({1120.0f, 800.0f}) << " past its edge";
        }
    }
}

TEST_F(RendererTest, TextLabelDrawsInkInsideItsRectangleAndNothingOutside) {
    FontTextLayout layout(*suiteFont);
    ui::setTextLayout(engine, &layout);
    // One canvas unit per pixel: the canvas is the window's size.
    ui::Canvas& canvas =
        ui::makeCanvas(engine, {.space = ui::CanvasSpace::Screen, .size = {float(kWidth), float(kHeight)}});
    const ui::Rect rect{{20.0f, 90.0f}, {300.0f, 150.0f}};
    ui::TextLabel& label =
        ui::makeTextLabel(canvas.object(), {.anchorMin = Vec2(0.0f),
                                            .anchorMax = Vec2(0.0f),
                                            .pivot = Vec2(0.0f),
                                            .position = rect.min,
                                            .size = rect.size(),
                                            .text = "Hamburg jq",
                                            .fontSize = 40.0f,
                                            .colour = Colour(1.0f),
                                            .verticalAlignment = ui::VerticalAlignment::Middle});
    const Frame frame = draw();

    int inside = 0, outside = 0, left = kWidth, right = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int ink = frame.at(x, y).luminance();
            const bool in = x >= int(rect.min.x) - 1 && x <= int(rect.max.x) && y >= int(rect.min.y) - 1 &&
                            y <= int(rect.max.y);
            if (ink > 128 && in) {
                ++inside;
                left = std::min(left, x);
                right = std::max(right, x);
            }
            if (ink > 8 && !in)
                ++outside;
        }
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
    // The ink starts at the rectangle's left edge and ends where the layout measured the line to end.
    const float width = label.layout().lines.at(0).width;
    EXPECT_NEAR(float(left), rect.min.x, 5.0f);
    EXPECT_NEAR(float(right), rect.min.x + width, 6.0f);
}

// A white label, its text centred on its height, on a screen canvas the size of the frame: its lower
// left corner at `at`.
ui::TextLabel& bigWhiteLabel(Engine& engine, std::string text, Vec2 at, Vec2 size, float fontSize) {
    ui::Canvas& canvas =
        ui::makeCanvas(engine, {.space = ui::CanvasSpace::Screen, .size = {float(kWidth), float(kHeight)}});
    return ui::makeTextLabel(canvas.object(), {.anchorMin = Vec2(0.0f),
                                               .anchorMax = Vec2(0.0f),
                                               .pivot = Vec2(0.0f),
                                               .position = at,
                                               .size = size,
                                               .text = std::move(text),
                                               .fontSize = fontSize,
                                               .colour = Colour(1.0f),
                                               .verticalAlignment = ui::VerticalAlignment::Middle});
}

TEST_F(RendererTest, ItalicLabelsLeanAboutTheirBaselineAndBoldOnesCarryMoreInk) {
    FontTextLayout layout(*suiteFont);
    ui::setTextLayout(engine, &layout);
    ui::TextLabel& label = bigWhiteLabel(engine, "l", {20.0f, 40.0f}, {200.0f, 160.0f}, 120.0f);
    // The stem's ink: how much, and its mean column in the upper and the lower half of its rows.
    struct Stem {
        int ink = 0;
        float upper = 0.0f;
        float lower = 0.0f;
    };
    const auto stem = [&] {
        const Frame frame = draw();
        std::vector<std::pair<int, float>> rows;
        Stem found;
        for (int y = 0; y < kHeight; ++y) {
            int count = 0;
            float sum = 0.0f;
            for (int x = 0; x < kWidth; ++x)
                if (frame.at(x, y).luminance() > 128) {
                    ++count;
                    sum += float(x);
                }
            found.ink += count;
            if (count > 0)
                rows.emplace_back(y, sum / float(count));
        }
        const std::size_t half = rows.size() / 2;
        for (std::size_t i = 0; i < rows.size(); ++i)
            (i < half ? found.lower : found.upper) +=
                rows[i].second / float(i < half ? half : rows.size() - half);
        return found;
    };
    const Stem plain = stem();
    ASSERT_GT(plain.ink, 500);
    EXPECT_NEAR(plain.upper, plain.lower, 2.0f);

    label.italic = true;
    const Stem italic = stem();
    // Some 12 degrees over half the stem's height (about 0.4 em): a lean of 8 pixels or more.
    EXPECT_GT(std::abs(italic.upper - italic.lower), 8.0f);
    EXPECT_NEAR(italic.ink, plain.ink, plain.ink / 10);

    label.italic = false;
    label.bold = true;
    const Stem bold = stem();
    EXPECT_GT(bold.ink, plain.ink * 3 / 2);
    EXPECT_NEAR(bold.upper, bold.lower, 2.0f);
}

TEST_F(RendererTest, ARunStylesOnlyTheGlyphsOfItsBytes) {
    FontTextLayout layout(*suiteFont);
    ui::setTextLayout(engine, &layout);
    ui::TextLabel& label = bigWhiteLabel(engine, "l  \xC3\xA9l", {20.0f, 40.0f}, {280.0f, 160.0f}, 120.0f);
    // Bytes 3-6 are "él": a two-byte letter ahead of the run's stem, so a run that counted glyphs
    // instead of bytes would style the wrong one.
    label.runs = {{5, 6, true, false, Colour(1.0f, 0.0f, 0.0f, 1.0f)}};
    const Frame frame = draw();
    // An "l" is about a quarter em wide: the first takes the line's first 40 pixels, the last its
    // last 28 and whatever its lean adds past the end.
    const float end = 20.0f + label.layout().lines.at(0).width;

    // Per half of the picture: white and red ink, and the lean of the ink (upper rows' mean column
    // less the lower rows').
    struct Half {
        int white = 0, red = 0;
        float lean = 0.0f;
    };
    const auto measure = [&](int x0, int x1) {
        Half half;
        std::vector<float> rows;
        for (int y = 0; y < kHeight; ++y) {
            int count = 0;
            float sum = 0.0f;
            for (int x = x0; x < x1; ++x) {
                const Rgb c = frame.at(x, y);
                if (c.r > 128 && c.g > 128)
                    ++half.white;
                else if (c.r > 128 && c.g < 40 && c.b < 40)
                    ++half.red;
                else
                    continue;
                ++count;
                sum += float(x);
            }
            if (count > 0)
                rows.push_back(sum / float(count));
        }
        const std::size_t n = rows.size() / 3;
        if (n == 0)
            return half;
        float lower = 0.0f, upper = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            lower += rows[i] / float(n);
            upper += rows[rows.size() - 1 - i] / float(n);
        }
        half.lean = upper - lower;
        return half;
    };
    const Half first = measure(0, 60);
    const Half last = measure(int(end) - 28, kWidth);
    EXPECT_GT(first.white, 500);
    EXPECT_EQ(first.red, 0);
    EXPECT_NEAR(first.lean, 0.0f, 2.0f);
    EXPECT_GT(last.red, 500);
    EXPECT_LT(last.white, last.red / 20);
    EXPECT_GT(last.lean, 8.0f);
}

TEST_F(RendererTest, ARunOverAnArabicWordStylesThatWordWhereverShapingPutsIt) {
    if (!Font::shapesText())
        GTEST_SKIP() << "this build sets every line unshaped";
    FontTextLayout layout(*suiteFont);
    ui::setTextLayout(engine, &layout);
    // "سلام دنیا": the first word, bytes 0-8, is drawn on the right of a right-to-left line, and its
    // lam and alef are one glyph, so walking the bytes a glyph a code point would style the wrong ones.
    ui::TextLabel& label = bigWhiteLabel(engine,
                                         "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 "
                                         "\xD8\xAF\xD9\x86\xDB\x8C\xD8\xA7",
                                         {10.0f, 40.0f}, {300.0f, 160.0f}, 48.0f);
    label.runs = {{0, 8, false, false, Colour(1.0f, 0.0f, 0.0f, 1.0f)}};
    const Frame frame = draw();
    ASSERT_EQ(label.layout().lines.size(), 1u);
    const auto white = [](const Rgb& c) { return c.r > 128 && c.g > 128; };
    const auto red = [](const Rgb& c) { return c.r > 128 && c.g < 40 && c.b < 40; };
    const std::optional<float> whiteX = frame.centroidX(0, kWidth, white);
    const std::optional<float> redX = frame.centroidX(0, kWidth, red);
    ASSERT_TRUE(whiteX && redX);
    EXPECT_GT(*redX, *whiteX + 40.0f) << "the first word is on the right";
    // No glyph of the second word is red, none of the first white: the word space between them
    // parts the colours cleanly.
    const float end = 10.0f + label.layout().lines.at(0).width;
    int mixedColumns = 0;
    for (int x = 0; x < kWidth; ++x) {
        bool hasWhite = false, hasRed = false;
        for (int y = 0; y < kHeight; ++y) {
            hasWhite = hasWhite || white(frame.at(x, y));
            hasRed = hasRed || red(frame.at(x, y));
        }
        if (hasWhite && hasRed)
            ++mixedColumns;
        if (hasRed) {
            EXPECT_GT(float(x), *whiteX) << "red ink on the left, at column " << x;
        }
        if (hasWhite || hasRed) {
            EXPECT_LT(float(x), end + 4.0f) << "ink past the measured width, at column " << x;
        }
    }
    EXPECT_LE(mixedColumns, 2);
}

TEST_F(RendererTest, SmallTextKeepsEveryStrokeWhereverItFallsOnThePixelGrid) {
    // Glyphs drawn seven times smaller than they were rasterised: a stem under a pixel thin must show,
    // with about the same ink, at any fraction of a pixel it falls on (the two eyes see a caption at
    // different fractions, and a stem that fades in one of them reads as a missing letter).
    FontTextLayout layout(*suiteFont);
    ui::setTextLayout(engine, &layout);
    ui::Canvas& canvas =
        ui::makeCanvas(engine, {.space = ui::CanvasSpace::Screen, .size = {float(kWidth), float(kHeight)}});
    constexpr int kStems = 8;
    const ui::Rect rect{{20.0f, 100.0f}, {300.0f, 120.0f}};
    ui::TextLabel& label =
        ui::makeTextLabel(canvas.object(), {.anchorMin = Vec2(0.0f),
                                            .anchorMax = Vec2(0.0f),
                                            .pivot = Vec2(0.0f),
                                            .position = rect.min,
                                            .size = rect.size(),
                                            .text = "l l l l l l l l",
                                            .fontSize = 9.0f,
                                            .colour = Colour(1.0f),
                                            .verticalAlignment = ui::VerticalAlignment::Middle});
    int weakest = std::numeric_limits<int>::max(), strongest = 0;
    for (const float shift : {0.0f, 0.2f, 0.4f, 0.5f, 0.6f, 0.8f})
        for (const float lift : {0.0f, 0.5f}) {
            SCOPED_TRACE(::testing::Message() << "moved by " << shift << ", " << lift);
            label.uiRect()->setOffset(rect.min + Vec2(shift, lift));
            const Frame frame = draw();
            // Each stem's ink: the sum of its pixels, out to the middle of the gaps on either side.
            std::vector<int> sums, starts, ends;
            for (int x = int(rect.min.x) - 2; x < int(rect.max.x); ++x) {
                int column = 0, sum = 0;
                for (int y = int(rect.min.y); y < int(rect.max.y); ++y) {
                    column = std::max(column, frame.at(x, y).luminance());
                    sum += frame.at(x, y).luminance();
                }
                const int i = int(sums.size());
                if (column > 24) {
                    if (ends.empty() || ends.back() != i) {
                        starts.push_back(i);
                        ends.push_back(i);
                    }
                    ends.back() = i + 1;
                }
                sums.push_back(sum);
            }
            std::vector<int> inks;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const int from = i == 0 ? 0 : (ends[i - 1] + starts[i]) / 2;
                const int to = i + 1 == starts.size() ? int(sums.size()) : (ends[i] + starts[i + 1]) / 2;
                inks.push_back(std::accumulate(sums.begin() + from, sums.begin() + to, 0));
            }
            ASSERT_EQ(int(inks.size()), kStems);
            for (int ink : inks) {
                weakest = std::min(weakest, ink);
                strongest = std::max(strongest, ink);
            }
        }
    EXPECT_GT(weakest, strongest * 4 / 5)
        << "a stem faded to " << weakest << " where another shows " << strongest;
}

TEST_F(RendererTest, TextWhoseGlyphsGrowTheAtlasDrawsAsItDoesOnceTheyAreThere) {
    // A font of its own each time, so that the Cyrillic below is new to it: the first frame rasterises
    // it, and the atlas doubles, moving every glyph placed before, the Latin label's included. The
    // font's layout rasterises while it measures, the monospace one leaves it to the placing.
    std::string cyrillic;
    for (char32_t cp = 0x0400; cp < 0x0500; ++cp) { // two bytes each in UTF-8
        cyrillic += char(0xC0 | (cp >> 6));
        cyrillic += char(0x80 | (cp & 0x3F));
    }
    for (bool measuredByFont : {true, false}) {
        SCOPED_TRACE(measuredByFont ? "font layout" : "monospace layout");
        Font font(*renderer_test::testFontPath());
        const int before = font.atlas().width * font.atlas().height;
        FontTextLayout layout(font);
        Engine scene;
        ui::setTextLayout(scene, measuredByFont ? &layout : nullptr);
        ui::Canvas& canvas = ui::makeCanvas(
            scene, {.space = ui::CanvasSpace::Screen, .size = {float(kWidth), float(kHeight)}});
        for (const std::string& text : {std::string("Latin letters first, then the rest"), cyrillic})
            ui::makeTextLabel(canvas.object(), {.anchorMin = Vec2(0.0f),
                                                .anchorMax = Vec2(1.0f),
                                                .size = Vec2(0.0f),
                                                .text = text,
                                                .fontSize = 14.0f,
                                                .colour = Colour(1.0f)});
        Renderer fresh(font);
        fresh.render(scene, {.width = kWidth, .height = kHeight});
        const std::vector<std::uint8_t> first = fresh.readPixels(kWidth, kHeight);
        ASSERT_GT(font.atlas().width * font.atlas().height, before)
            << "the atlas did not grow: nothing tested";
        EXPECT_EQ(fresh.stats().textureUploads, 1);
        fresh.render(scene, {.width = kWidth, .height = kHeight});
        EXPECT_EQ(fresh.stats().textureUploads, 0);
        EXPECT_TRUE(fresh.readPixels(kWidth, kHeight) == first)
            << "the first frame drew glyphs from where they were";
    }
}

TEST_F(RendererTest, WorldCanvasHidesBehindNearerWallsButNotBehindFartherOnes) {
    struct Case {
        float canvasZ;
        bool canvasShowsOverTheWall;
    };
    const Case cases[] = {{5.0f, false}, {2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvasZ);
        Engine scene;
        Object& cameraObject =
            scene.createObject({.name = "View Camera", .tag = std::string(Camera::kViewCameraTag)});
        Camera& camera = cameraObject.addComponent<Camera>();
        Object& wall = scene.createObject({.name = "Wall", .position = {-0.5f, 0.0f, 3.0f}});
        auto& wallRenderer = wall.addComponent<MeshRenderer>();
        wallRenderer.mesh = cube(1.0f);
        wallRenderer.colour = {0.5f, 0.5f, 0.5f, 1.0f};
        wallRenderer.lit = false;
        // A 2 m square panel of 1000 units.
        ui::Canvas& canvas = ui::makeCanvas(
            scene,
            {.position = {0.0f, 0.0f, c.canvasZ}, .size = {1000.0f, 1000.0f}, .metresPerUnit = 0.002f});
        ui::makeImage(canvas.object(), {.anchorMin = Vec2(0.0f),
                                        .anchorMax = Vec2(1.0f),
                                        .size = Vec2(0.0f),
                                        .colour = {0.0f, 1.0f, 0.0f, 1.0f}});
        renderer->render(scene, {.width = kWidth, .height = kHeight});
        const Frame frame{kWidth, kHeight, renderer->readPixels(kWidth, kHeight)};
        // Where the wall stands in front of (or behind) the panel, and beside it.
        const Vec2 overlap = project(camera, {-0.25f, 0.0f, 2.5f});
        const Vec2 clear = project(camera, {0.6f * c.canvasZ / 5.0f, 0.0f, c.canvasZ});
        EXPECT_TRUE(near(frame.at(overlap), c.canvasShowsOverTheWall ? Rgb{0, 255, 0} : Rgb{128, 128, 128}))
            << frame.at(overlap);
        EXPECT_TRUE(near(frame.at(clear), {0, 255, 0})) << frame.at(clear);
    }
}

TEST_F(RendererTest, CanvasCarriedByTheCameraStaysOnTopOfNearerSurfaces) {
    Camera& camera = addCamera();
    // A wall closer than the pointer: the pointer must still show.
    addSolid(cube(1.0f), {0.0f, 0.0f, 0.8f}, {1.0f, 0.0f, 0.0f, 1.0f}, false);
    ui::Canvas& pointer = ui::makeCanvas(engine, {.name = "Pointer",
                                                  .parent = &camera.object(),
                                                  .position = {0.0f, 0.0f, 1.0f},
                                                  .size = {60.0f, 60.0f}});
    ui::makeImage(pointer.object(), {.size = {200.0f, 200.0f}, .colour = Colour(1.0f)});
    const Frame frame = draw({.width = kWidth, .height = kHeight, .stereo = true});
    // Centred in each eye (the pointer is a metre ahead, so each eye sees it a little to the side).
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        const int centre = eye * (kWidth / 2) + kWidth / 4;
        EXPECT_TRUE(near(frame.at(centre, kHeight / 2), {255, 255, 255})) << frame.at(centre, kHeight / 2);
        EXPECT_TRUE(near(frame.at(centre - 40, kHeight / 2), {255, 0, 0})) << "the wall around it";
        EXPECT_TRUE(near(frame.at(centre + 40, kHeight / 2), {255, 0, 0})) << "the wall around it";
    }
}

TEST_F(RendererTest, LensDistortionBendsEachEyeAndBlacksOutItsCorners) {
    addCamera();
    addSolid(quad(500.0f), {0.0f, 0.0f, 50.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, false);
    const View plain{.width = kWidth, .height = kHeight, .stereo = true};
    View lens = plain;
    lens.lensDistortion = true;

    const Frame straight = draw(plain);
    const Frame bent = draw(lens);
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        const int x0 = eye * kWidth / 2;
        EXPECT_TRUE(near(straight.at(x0 + 2, 2), {0, 255, 0}));
        EXPECT_TRUE(near(bent.at(x0 + 2, 2), {0, 0, 0})) << bent.at(x0 + 2, 2);
        EXPECT_TRUE(near(bent.at(x0 + kWidth / 4, kHeight / 2), {0, 255, 0}));
    }
    // Two eye passes, each drawn back through the lens.
    EXPECT_EQ(renderer->stats().drawCalls, 4);
}

TEST_F(RendererTest, StatsCountDrawsAndTrianglesAndInterfaceQuadsShareDraws) {
    addCamera();
    addSolid(cube(1.0f), {0.0f, 0.0f, 3.0f}, Colour(1.0f));
    // Behind the camera and far to the side: outside both eyes' views, so never drawn.
    addSolid(cube(1.0f), {0.0f, 0.0f, -3.0f}, Colour(1.0f));
    addSolid(cube(1.0f), {40.0f, 0.0f, 3.0f}, Colour(1.0f));
    draw();
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().triangles, 12);
    draw({.width = kWidth, .height = kHeight, .stereo = true});
    EXPECT_EQ(renderer->stats().drawCalls, 2);
    EXPECT_EQ(renderer->stats().triangles, 24);

    // A panel, a label and a plain button on one canvas go out together, the panels' plain colour
    // riding on the glyphs' draw.
    FontTextLayout layout(*suiteFont);
    ui::setTextLayout(engine, &layout);
    ui::Canvas& canvas = ui::makeCanvas(engine, {.space = ui::CanvasSpace::Screen, .size = {320.0f, 240.0f}});
    canvas.object().addComponent<ui::Image>().colour = {0.1f, 0.1f, 0.1f, 1.0f};
    ui::makeTextLabel(canvas.object(), {.text = "Play", .fontSize = 20.0f});
    ui::makeButton(canvas.object(), {.position = {0.0f, -50.0f}, .text = "Stop"});
    draw();
    EXPECT_EQ(renderer->stats().drawCalls, 2);
    EXPECT_EQ(renderer->stats().triangles, 12 + 2 * (1 + 4 + 1 + 4));
}

TEST_F(RendererTest, MeshCopiesFollowVersionsAndGoWithTheirMeshes) {
    render::MeshCache cache;
    auto mesh = quad(1.0f);
    const render::GpuMesh* gpu = cache.resolve(mesh);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->count, 6);
    EXPECT_TRUE(gpu->indexed);

    // Normals dropped: each triangle gets its own three corners for its flat normal.
    mesh->setNormals({});
    gpu = cache.resolve(mesh);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->version, mesh->version());
    EXPECT_FALSE(gpu->indexed);
    EXPECT_EQ(gpu->count, 6);

    auto empty = std::make_shared<Mesh>();
    EXPECT_EQ(cache.resolve(empty), nullptr);
    EXPECT_EQ(cache.resolve(nullptr), nullptr);

    EXPECT_EQ(cache.size(), 1u);
    cache.sweep();
    EXPECT_EQ(cache.size(), 1u);
    mesh.reset();
    cache.sweep();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(RendererTest, TextureCopiesAreKeptOnlyForPixelsAndGoWithTheirTextures) {
    render::TextureCache cache;
    auto picture = std::make_shared<Texture>();
    picture->width = 2;
    picture->height = 1;
    picture->rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    const GLuint name = cache.resolve(picture);
    EXPECT_NE(name, cache.white());
    EXPECT_EQ(cache.resolve(picture), name);
    EXPECT_EQ(cache.takeUploads(), 1);

    // Nothing to upload: no texture, too few pixels, or the backend's own texture.
    auto cut = std::make_shared<Texture>(*picture);
    cut->rgba.resize(4);
    auto backend = std::make_shared<Texture>();
    backend->gpuTexture = 12345;
    EXPECT_EQ(cache.resolve(nullptr), cache.white());
    EXPECT_EQ(cache.resolve(cut), cache.white());
    EXPECT_EQ(cache.resolve(backend), 12345u);
    EXPECT_EQ(cache.takeUploads(), 0);
    EXPECT_EQ(cache.size(), 1u);

    cache.sweep();
    EXPECT_EQ(cache.size(), 1u);
    picture.reset();
    cache.sweep();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(RendererTest, TextureNotReadableIsRestoredOnceForACacheWithoutItsCopy) {
    auto texture = std::make_shared<Texture>();
    texture->readable = false;
    texture->width = 1;
    texture->height = 1;
    texture->revision = 1;
    int restores = 0;
    const std::vector<std::uint8_t> red{255, 0, 0, 255};
    texture->restore = [&] {
        ++restores;
        texture->rgba = red;
        ++texture->revision;
    };
    texture->rgba = red;
    render::TextureCache first;
    const GLuint name = first.resolve(texture);
    EXPECT_NE(name, first.white());
    EXPECT_TRUE(texture->rgba.empty());

    // Another cache restores it at once and uploads what came back; the first keeps its copy.
    render::TextureCache second;
    const GLuint other = second.resolve(texture);
    EXPECT_EQ(restores, 1);
    EXPECT_NE(other, second.white());
    EXPECT_NE(other, name);
    EXPECT_EQ(second.takeUploads(), 1);
    EXPECT_TRUE(texture->rgba.empty());
    EXPECT_EQ(second.resolve(texture), other);
    EXPECT_EQ(restores, 1);
    // The first cache's copy is older than the restored revision; with no pixels to bring it up to
    // date it still shows what it has rather than nothing.
    EXPECT_EQ(first.resolve(texture), name);
    EXPECT_EQ(first.takeUploads(), 1);

    // Readable textures never give up their pixels, and one without a restore simply shows white.
    auto readable = std::make_shared<Texture>();
    readable->width = readable->height = 1;
    readable->rgba = red;
    EXPECT_NE(first.resolve(readable), first.white());
    EXPECT_EQ(readable->rgba, red);
    auto bare = std::make_shared<Texture>();
    bare->width = bare->height = 1;
    bare->readable = false;
    EXPECT_EQ(second.resolve(bare), second.white());
}

TEST(RendererPng, WritesWhatItIsGivenAndReportsAPathItCannotWrite) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("renderer_png_" + std::to_string(getpid()) + ".png"))
            .string();
    // Two rows: the top red and green, the bottom blue and half-transparent white.
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 128};
    ASSERT_TRUE(writePng(path, 2, 2, rgba));
    int w = 0, h = 0, channels = 0;
    std::uint8_t* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + 16), rgba);
    stbi_image_free(read);
    std::filesystem::remove(path);

    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", 2, 2, rgba));
    EXPECT_FALSE(writePng(path, 3, 2, rgba)) << "fewer pixels than the size";
}

// A disk that fills after `bytes` bytes of any file: the process's file size limit, its signal ignored
// so that a write past it fails as on a full disk instead of ending the process.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

TEST(RendererPng, AFileThatCannotBeWrittenWholeIsReportedAndLeftNoPart) {
    // Noise, so that the PNG is far larger than the room left on the full disk.
    std::vector<std::uint8_t> noise(64 * 64 * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    EXPECT_FALSE(writePng("/dev/full", 64, 64, noise));
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is not ours to remove";

    const std::string path =
        (std::filesystem::temp_directory_path() / ("renderer_png_full_" + std::to_string(getpid()) + ".png"))
            .string();
    {
        const FullDisk full(1024);
        EXPECT_FALSE(writePng(path, 64, 64, noise));
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "no cut PNG left behind";
    std::filesystem::remove(path);
}

} // namespace
} // namespace platform::gles
