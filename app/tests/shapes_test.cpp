// The scenery's mesh builder: where its shapes land, and scenery gathered by material.

#include "scenes/shapes.hpp"

#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace app::test {
namespace {

using engine::Vec3;

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(ShapeBuilder, ShapesLandWhereTheyAreAskedFor) {
    // A box turned a quarter about y keeps its centre and swaps its x and z extents.
    scenes::ShapeBuilder turned;
    turned.box({1.0f, 2.0f, 3.0f}, {2.0f, 1.0f, 0.5f}, glm::angleAxis(glm::radians(90.0f), engine::kUp));
    const auto box = turned.build();
    EXPECT_TRUE(turned.empty()) << "build() hands everything over";
    EXPECT_EQ(box->triangles().size(), 36u);
    expectNear(box->bounds().centre(), {1.0f, 2.0f, 3.0f});
    expectNear(box->bounds().size(), {0.5f, 1.0f, 2.0f});

    // A prism stands on its base with its caps closed: a ray down its axis meets the top.
    scenes::ShapeBuilder column;
    column.prism({0.0f, 1.0f, 0.0f}, 0.5f, 2.0f, 8);
    const auto prism = column.build();
    EXPECT_NEAR(prism->bounds().min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(prism->bounds().max.y, 2.0f, 1e-4f);
    EXPECT_NEAR(prism->bounds().max.x, 0.5f, 1e-4f); // a corner lies on +x
    const auto top = prism->raycast({0.1f, 5.0f, 0.1f}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->distance, 3.0f, 1e-4f);

    // A tile faces where it is told, texture coordinates spanning it.
    scenes::ShapeBuilder star;
    star.tile({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, 0.4f);
    const auto tile = star.build();
    expectNear(tile->bounds().size(), {0.4f, 0.4f, 0.0f});
    ASSERT_EQ(tile->uv().size(), tile->vertices().size());
    EXPECT_TRUE(tile->raycast({0.1f, 0.1f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f).has_value());
}

TEST(Scenery, GathersShapesIntoOneColliderlessObjectPerMaterial) {
    engine::Engine engine;
    engine::Object& room = engine.createObject("Room");
    scenes::Scenery scenery(engine, &room);
    const scenes::Material wood{"Wood", {0.3f, 0.2f, 0.1f, 1.0f}};
    const scenes::Material lamp{"Lamp", {1.0f, 0.9f, 0.7f, 1.0f}, false};
    scenery[wood].box({0.0f, 0.0f, 0.0f}, Vec3(1.0f));
    scenery[lamp].box({0.0f, 2.0f, 0.0f}, Vec3(0.2f));
    scenery[wood].box({3.0f, 0.0f, 0.0f}, Vec3(1.0f));
    const auto made = scenery.build();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->name(), "Wood");
    EXPECT_EQ(made[0]->parent(), &room);
    const auto* woodRenderer = made[0]->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(woodRenderer->mesh->triangles().size(), 72u) << "both boxes in one mesh";
    EXPECT_EQ(woodRenderer->colour, wood.colour);
    EXPECT_FALSE(made[1]->getComponent<engine::MeshRenderer>()->lit);
    for (engine::Object* o : made) {
        EXPECT_EQ(o->getComponent<engine::MeshCollider>(), nullptr);
        EXPECT_EQ(o->getComponent<engine::BoxCollider>(), nullptr);
    }
}

} // namespace
} // namespace app::test
