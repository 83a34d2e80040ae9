// The curved screen mesh: its grid, texture coordinates and winding, and the theatre helper that
// bends a screen with it.

#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/curved_screen_mesh.hpp"

#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/object.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace app::test {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kEps = 1e-5f;

void expectNear(const Vec3& actual, const Vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(CurvedScreenMesh, SmallestGridIsOneCell) {
    // The arguments are the resolution, the radius, the height and the angle in degrees. The
    // resolution counts vertices per side, so 2 gives four vertices and one cell.
    const auto mesh = CurvedScreenMesh::generateMesh(2, 1.0f, 1.0f, 90.0f);
    ASSERT_EQ(mesh->vertices().size(), 4u);
    // Vertices 0 and 1 form the lower row, 2 and 3 the upper one. Both triangles share the
    // diagonal from 0 to 3.
    EXPECT_EQ(mesh->triangles(), (std::vector<std::int32_t>{0, 3, 2, 0, 1, 3}));
    EXPECT_EQ(mesh->uv(), (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // Both steps divide by the resolution: half the angle and half the height.
    expectNear(mesh->vertices()[3], {std::cos(glm::radians(45.0f)), 0.5f, std::sin(glm::radians(45.0f))});
    EXPECT_EQ(mesh->normals().size(), 4u);
}

TEST(CurvedScreenMesh, TenByTenOnAQuarterCircle) {
    const auto mesh = CurvedScreenMesh::generateMesh(10, 5.0f, 3.0f, 90.0f);
    const auto& v = mesh->vertices();
    ASSERT_EQ(v.size(), 100u);
    // 9 * 9 cells with two triangles of three indices each: 81 * 6 = 486.
    EXPECT_EQ(mesh->triangles().size(), 486u);
    EXPECT_EQ(mesh->uv().size(), 100u);
    expectNear(v[0], {5.0f, 0.0f, 0.0f});
    // The angle step is 90 / 10 = 9 degrees, so the last of the ten columns stands at 9 * 9 = 81
    // degrees and not at 90.
    const float arc = glm::radians(81.0f);
    expectNear(v[9], {5.0f * std::cos(arc), 0.0f, 5.0f * std::sin(arc)});
    // Likewise the top row is at 9 * 0.3 = 2.7, short of the full height of 3.
    EXPECT_NEAR(v[99].y, 2.7f, kEps);
    expectNear(v[99], {5.0f * std::cos(arc), 2.7f, 5.0f * std::sin(arc)});
    // Row-major: vertex 10 starts row 1, above vertex 0.
    expectNear(v[10], {5.0f, 0.3f, 0.0f});
    // Texture coordinates do reach 1 in the last column and row, so the image fills the mesh
    // although the geometry stops one step short.
    EXPECT_EQ(mesh->uv()[9], Vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh->uv()[90], Vec2(0.0f, 1.0f));
    EXPECT_EQ(mesh->uv()[99], Vec2(1.0f, 1.0f));
    const auto& t = mesh->triangles();
    // The first cell has corners 0 and 1 below, 10 and 11 above. The last one starts at row 8,
    // column 8, which is vertex 88.
    EXPECT_EQ((std::vector<std::int32_t>(t.begin(), t.begin() + 6)),
              (std::vector<std::int32_t>{0, 11, 10, 0, 1, 11}));
    EXPECT_EQ((std::vector<std::int32_t>(t.end() - 6, t.end())),
              (std::vector<std::int32_t>{88, 99, 98, 88, 89, 99}));
}

TEST(CurvedScreenMesh, FacesAndNormalsPointTowardTheAxis) {
    for (const float chord : {30.0f, 90.0f, 180.0f, 300.0f}) {
        SCOPED_TRACE(chord);
        const auto mesh = CurvedScreenMesh::generateMesh(8, 2.0f, 1.5f, chord);
        const auto& v = mesh->vertices();
        const auto& t = mesh->triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            const Vec3 centre = (a + b + c) / 3.0f;
            // The axis of the cylinder is the y axis, so negating x and z gives the horizontal
            // direction from the triangle to it.
            const Vec3 toAxis{-centre.x, 0.0f, -centre.z};
            // The cross product follows the order of the corners, so swapping two indices of a
            // triangle would turn its sign and fail here.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), toAxis), 0.0f) << "triangle " << i / 3;
        }
        for (std::size_t k = 0; k < v.size(); ++k) {
            EXPECT_NEAR(glm::length(mesh->normals()[k]), 1.0f, kEps);
            EXPECT_GT(glm::dot(mesh->normals()[k], Vec3(-v[k].x, 0.0f, -v[k].z)), 0.0f) << "vertex " << k;
        }
    }
}

TEST(CurvedScreenMesh, ZeroAngleStacksTheColumns) {
    const auto mesh = CurvedScreenMesh::generateMesh(4, 2.0f, 4.0f, 0.0f);
    for (std::size_t k = 0; k < mesh->vertices().size(); ++k) {
        const Vec3 p = mesh->vertices()[k];
        // The integer division gives the row: four columns share a row, and rows are 4 / 4 = 1
        // apart. At angle zero the columns coincide at x = 2.
        EXPECT_EQ(p, Vec3(2.0f, float(k / 4), 0.0f)) << k;
    }
    EXPECT_EQ(mesh->uv()[3], Vec2(1.0f, 0.0f));
}

TEST(CurvedScreenMesh, ChordAndHeightCentredFacingAViewerAtTheAxis) {
    const Vec2 size{8.0f, 4.5f};
    const float radius = 10.0f;
    // An odd resolution puts a column exactly in the middle, so the bounds touch z = 0. With an
    // even one the nearest columns would lie slightly in front of it.
    const auto mesh = scenes::makeCurvedScreenMesh(size, radius, 9);
    const engine::Bounds b = mesh->bounds();
    // The width is the straight chord and not the arc length: an 8 wide screen spans x from -4 to
    // 4, with its edges bent toward the viewer.
    EXPECT_NEAR(b.min.x, -4.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 4.0f, 1e-4f);
    EXPECT_NEAR(b.min.y, -2.25f, 1e-4f);
    EXPECT_NEAR(b.max.y, 2.25f, 1e-4f);
    EXPECT_NEAR(b.max.z, 0.0f, 1e-4f) << "the middle at the origin";
    // The middle of the screen is at the origin and the curve has radius 10, so the viewer's axis
    // stands at z = -10.
    const Vec3 axis{0.0f, 0.0f, -radius};
    for (std::size_t k = 0; k < mesh->vertices().size(); ++k) {
        const Vec3 p = mesh->vertices()[k];
        EXPECT_NEAR(glm::length(Vec3(p.x, 0.0f, p.z) - axis), radius, 1e-3f);
        EXPECT_GT(glm::dot(mesh->normals()[k], Vec3(axis.x - p.x, 0.0f, axis.z - p.z)), 0.0f);
        // A viewer at the axis looking +z has +x on the right: the image's left edge must be on the left.
        if (mesh->uv()[k].x == 0.0f || mesh->uv()[k].x == 1.0f) {
            EXPECT_NEAR(p.x, mesh->uv()[k].x == 0.0f ? -4.0f : 4.0f, 1e-4f);
        }
    }
}

TEST(CurvedScreenMesh, BendsATheatresScreenAndTheGazeFindsItsEdges) {
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    scenes::TheatreParts parts;
    engine.registerScene("theatre", [&](engine::Engine& e) {
        parts = scenes::makeTheatreParts(e, sim.services(), Settings{},
                                         {.screenCentre = {0.0f, 3.0f, 10.0f}, .screenSize = {8.0f, 4.5f}});
        scenes::useCurvedScreen(parts, {.radius = 10.0f, .resolution = 16});
    });
    engine.load("theatre");
    sim.step(0.02f);

    const auto& picture = parts.player->getComponent<engine::MeshRenderer>()->mesh;
    const auto& frame = parts.screen->getComponent<engine::MeshRenderer>()->mesh;
    // 16 * 16 vertices.
    EXPECT_EQ(picture->vertices().size(), 256u);
    EXPECT_NEAR(picture->bounds().size().x, 8.0f, 1e-3f);
    // The frame is 0.3 wider than the picture, 0.15 on either side.
    EXPECT_NEAR(frame->bounds().size().x, 8.3f, 1e-3f);
    ASSERT_NE(parts.screen->getComponent<engine::MeshCollider>(), nullptr);

    // From the axis, a look at the picture's curved edge lands on the screen, not past it.
    const Vec3 eye{0.0f, 3.0f, 0.0f};
    // Vertex 7 * 16 = 112 is the first one of row 7: the picture's left edge, near mid-height.
    const Vec3 edge = parts.player->transform().position() + picture->vertices()[7 * 16];
    const auto hit = engine.physics().raycast(eye, glm::normalize(edge - eye));
    ASSERT_TRUE(hit.has_value());
    // The hit belongs to the frame object, which carries the mesh collider and reaches a little
    // beyond the picture's edge.
    EXPECT_EQ(hit->object, parts.screen);
}

} // namespace
} // namespace app::test
