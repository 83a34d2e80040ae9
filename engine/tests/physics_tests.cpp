/*
 * Checks ray casts, mesh queries, trigger callbacks and force integration against values worked
 * out by hand or by brute force. The ray tests place simple shapes along +z, cast from near the
 * origin and compare the nearest hit, often after moving or editing something a previous cast has
 * already seen. The mesh tests query a Mesh directly, without an engine. The trigger tests share a
 * fixture with a wind volume and a ball, and count callbacks and motion over fixed steps of 0.02
 * seconds.
 */
#include "recorder.hpp"

#include "engine/collider.hpp"
#include "engine/rigid_body.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

namespace engine::testing {
namespace {

// The tolerance of 1e-4 is absolute, so it matters for the small motions below: a ball that moved
// 0.0002 is still told apart from one that did not move.
MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-4f));
}

// A unit quad in the xy plane facing -z, two triangles.
std::shared_ptr<Mesh> quad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    // The winding sets the front side: for 0, 2, 1 the edges are (1, 1, 0) and (1, 0, 0), and
    // their cross product is (0, 0, -1). Swapping two indices of a triangle would turn its normal
    // round.
    mesh->setTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

enum class Shape { Box, Sphere, Mesh };

// Sizes are chosen to agree: a unit box and a sphere of radius 0.5 both reach half a unit in front
// of the object, while the quad is flat and lies at the object's own z.
Collider& addShape(Object& o, Shape shape) {
    switch (shape) {
    case Shape::Box:
        return o.addComponent<BoxCollider>(Vec3(1.0f));
    case Shape::Sphere:
        return o.addComponent<SphereCollider>(0.5f);
    case Shape::Mesh:
        return o.addComponent<MeshCollider>(quad());
    }
    // Reached only for a value outside the enumerators; a function returning a reference has
    // nothing to return there.
    throw std::logic_error("shape");
}

struct RayCase {
    const char* name;
    Shape shape;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    bool hit;
    float distance; // front face of every shape is at z = 9.5 (mesh: 10) for a target at z = 10
};

TEST(RaycastTest, EachColliderKind) {
    const float inf = Physics::kInfinity;
    // The cases fix the rules at the borders. Distance is in world units, so a direction of length
    // 7 still gives 9.5. A ray running within the box's side plane at x = 0.5 counts as a hit, and
    // one starting inside a box or sphere does not. Meshes are hit from both sides. The oblique
    // ray reaches z = 10 at x = 0.02 * 10 = 0.2, hence the length of (0.2, 0, 10).
    const RayCase cases[] = {
        {"box hit", Shape::Box, {0, 0, 0}, {0, 0, 1}, inf, true, 9.5f},
        {"box hit, unnormalised direction", Shape::Box, {0, 0, 0}, {0, 0, 7}, inf, true, 9.5f},
        {"box miss", Shape::Box, {0, 0, 0}, {0, 1, 0}, inf, false, 0},
        {"box beyond max distance", Shape::Box, {0, 0, 0}, {0, 0, 1}, 9.0f, false, 0},
        {"box within max distance", Shape::Box, {0, 0, 0}, {0, 0, 1}, 9.6f, true, 9.5f},
        {"box from inside", Shape::Box, {0, 0, 10}, {0, 0, 1}, inf, false, 0},
        {"box edge-parallel", Shape::Box, {0.5f, 0, 0}, {0, 0, 1}, inf, true, 9.5f},
        {"sphere hit", Shape::Sphere, {0, 0, 0}, {0, 0, 1}, inf, true, 9.5f},
        {"sphere grazing miss", Shape::Sphere, {0, 0.51f, 0}, {0, 0, 1}, inf, false, 0},
        {"sphere behind", Shape::Sphere, {0, 0, 20}, {0, 0, 1}, inf, false, 0},
        {"sphere from inside", Shape::Sphere, {0, 0, 10}, {1, 0, 0}, inf, false, 0},
        {"mesh front", Shape::Mesh, {0, 0, 0}, {0, 0, 1}, inf, true, 10.0f},
        {"mesh back face", Shape::Mesh, {0.2f, 0.2f, 20}, {0, 0, -1}, inf, true, 10.0f},
        {"mesh miss beside", Shape::Mesh, {0.6f, 0, 0}, {0, 0, 1}, inf, false, 0},
        {"mesh oblique", Shape::Mesh, {0, 0, 0}, {0.02f, 0, 1}, inf, true, glm::length(Vec3(0.2f, 0, 10))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Object& target = engine.createObject({.name = "target", .position = {0, 0, 10}});
        Collider& collider = addShape(target, c.shape);
        const auto hit = engine.physics().raycast(c.origin, c.direction, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.hit);
        // A miss carries no hit to look into, so the remaining checks apply to hits only.
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_EQ(hit->collider, &collider);
        EXPECT_EQ(hit->object, &target);
        // The direction is normalised here because the distance is measured along a unit vector,
        // whatever length was passed in.
        EXPECT_THAT(hit->point, Near(c.origin + glm::normalize(c.direction) * c.distance));
        // The normal faces against the ray. For the back face case the quad's own normal is -z,
        // the same way the ray goes, so the reported one has to be turned round.
        EXPECT_LT(glm::dot(hit->normal, c.direction), 0.0f);
    }
}

TEST(RaycastTest, DisabledCollidersAndInactiveObjectsAreNotHit) {
    for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Mesh}) {
        SCOPED_TRACE(static_cast<int>(shape));
        Engine engine;
        Object& target = engine.createObject({.name = "target", .position = {0, 0, 10}});
        Collider& collider = addShape(target, shape);
        const Vec3 origin(0.0f), forward = kForward;
        ASSERT_TRUE(engine.physics().raycast(origin, forward));
        collider.setEnabled(false);
        EXPECT_FALSE(engine.physics().raycast(origin, forward));
        collider.setEnabled(true);
        target.setActive(false);
        EXPECT_FALSE(engine.physics().raycast(origin, forward));
        target.setActive(true);
        // Triggers are hit by default; a caller that wants solid colliders only has to pass
        // TriggerHits::Ignore.
        collider.setTrigger(true);
        EXPECT_TRUE(engine.physics().raycast(origin, forward));
        EXPECT_FALSE(engine.physics().raycast(origin, forward, Physics::kInfinity, TriggerHits::Ignore));
        // The cast follows without a step, so a destroyed object's collider must be out of play
        // immediately.
        engine.destroy(target);
        EXPECT_FALSE(engine.physics().raycast(origin, forward));
    }
}

TEST(RaycastTest, NearestOfSeveralWhateverTheirOrder) {
    Engine engine;
    // Created farthest first, so returning the first collider that is hit would give the wrong
    // object.
    Object& far = engine.createObject({.name = "far", .position = {0, 0, 30}});
    far.addComponent<BoxCollider>(Vec3(4.0f));
    Object& near = engine.createObject({.name = "near", .position = {0, 0, 5}});
    near.addComponent<MeshCollider>(quad());
    Object& middle = engine.createObject({.name = "middle", .position = {0, 0, 12}});
    middle.addComponent<SphereCollider>(1.0f);
    auto hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &near);
    // With the quad out of the way the sphere is next: centre 12 minus radius 1 gives 11.
    near.setActive(false);
    hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &middle);
    EXPECT_NEAR(hit->distance, 11.0f, 1e-4f);
    // Grown to span z 21..39 the box is still behind the sphere; grown more it reaches in front.
    far.transform().setLocalScale(Vec3(4.5f));
    hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &middle);
    far.transform().setLocalScale(Vec3(12.0f)); // now spans z 6..54 and encloses the sphere
    hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &far);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-4f);
}

TEST(RaycastTest, MovedRotatedAndScaledCollidersAndTheRigidBodyObject) {
    Engine engine;
    Object& body = engine.createObject({.name = "body", .position = {0, 0, 10}});
    // Being kinematic affects how a body moves, not whether rays find it.
    body.addComponent<RigidBody>().isKinematic = true;
    Object& part = engine.createObject({.name = "part", .parent = &body, .scale = {4, 1, 1}});
    part.addComponent<BoxCollider>(Vec3(1.0f));
    // A ray at x = 1.5 hits only because of the scale.
    auto hit = engine.physics().raycast({1.5f, 0, 0}, kForward);
    ASSERT_TRUE(hit);
    // The hit names the object that holds the rigid body, while the collider still leads to the
    // part that was struck.
    EXPECT_EQ(hit->object, &body);
    EXPECT_EQ(hit->collider->object().name(), "part");
    EXPECT_NE(hit->rigidBody, nullptr);
    // Turned 90 degrees about y, the long axis lies along z: the ray at x = 1.5 misses.
    body.transform().setRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    EXPECT_FALSE(engine.physics().raycast({1.5f, 0, 0}, kForward));
    hit = engine.physics().raycast({0, 0, 0}, kForward);
    ASSERT_TRUE(hit);
    // The scaled box is 4 long, so along z it now reaches from 8 to 12 about the body at z = 10.
    EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);
    body.transform().setPosition({0, 0, 20});
    hit = engine.physics().raycast({0, 0, 0}, kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 18.0f, 1e-4f);
}

TEST(RaycastTest, AColliderFollowsEveryMoveAboveItWhicheverMovedFirst) {
    Engine engine;
    Object& rig = engine.createObject({.name = "rig"});
    Object& arm = engine.createObject({.name = "arm", .parent = &rig});
    Object& target = engine.createObject({.name = "target", .parent = &arm, .position = {0, 0, 10}});
    target.addComponent<BoxCollider>(Vec3(1.0f));
    Object& elsewhere = engine.createObject({.name = "elsewhere", .position = {0, 0, 30}});
    ASSERT_TRUE(engine.physics().raycast(Vec3(0.0f), kForward));
    // The collider moved, then its grandparent, with no cast between: both moves count.
    target.transform().setLocalPosition({0, 0, 12});
    rig.transform().setPosition({0, 0, 5});
    auto hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    // The target stands at 5 + 12 = 17 and its front face half a unit nearer, at 16.5.
    EXPECT_NEAR(hit->distance, 16.5f, 1e-4f);
    // Only the middle of the chain moves, after a cast that found everything clean.
    arm.transform().setLocalPosition({0, 0, 2});
    hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    // The arm's 2 comes on top: 5 + 2 + 12 - 0.5 = 18.5.
    EXPECT_NEAR(hit->distance, 18.5f, 1e-4f);
    // Hung under another object, it goes with that one's later moves.
    target.transform().setParent(&elsewhere.transform(), Placement::KeepLocal);
    elsewhere.transform().setPosition({0, 0, 40});
    hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    // KeepLocal leaves the local z of 12 as it is, so the new parent at 40 puts the front face at
    // 52 - 0.5. Moves of the old rig no longer count.
    EXPECT_NEAR(hit->distance, 51.5f, 1e-4f);
}

TEST(RaycastTest, ShapeAndMeshEditsAfterACastAreSeenByTheNext) {
    Engine engine;
    Object& box = engine.createObject({.name = "box", .position = {3, 0, 10}});
    auto& collider = box.addComponent<BoxCollider>(Vec3(1.0f));
    auto mesh = quad();
    Object& screen = engine.createObject({.name = "screen", .position = {-3, 0, 10}});
    screen.addComponent<MeshCollider>(mesh);
    // The box covers x 2.5 to 3.5 and the screen -3.5 to -2.5, so the ray at x = 0 passes between
    // them. This first cast also gives any cached shape data a chance to go stale.
    EXPECT_FALSE(engine.physics().raycast(Vec3(0.0f), kForward));
    // A width of 7 about x = 3 covers -0.5 to 6.5, which takes in the ray.
    collider.setSize({7, 1, 1});
    auto hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &box);
    // The centre is an offset in the collider's own space: the box now spans y 4.5 to 5.5, above
    // the ray.
    collider.setCentre({0, 5, 0});
    EXPECT_FALSE(engine.physics().raycast(Vec3(0.0f), kForward));
    // Widen the screen's mesh in place: its collider follows without being told.
    auto vertices = mesh->vertices();
    for (auto& v : vertices)
        v.x *= 8.0f;
    // The collider shares this mesh through the shared_ptr. Its half width grows from 0.5 to 4, so
    // the screen spans x -7 to 1 and crosses the ray.
    mesh->setVertices(vertices);
    hit = engine.physics().raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &screen);
}

TEST(MeshTest, TreeRaycastAgreesWithEveryTriangle) {
    // Random triangle soup: the tree must return the nearest hit a brute-force loop finds.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::vector<Vec3> vertices;
    std::vector<std::int32_t> triangles;
    for (int t = 0; t < 300; ++t) {
        const Vec3 centre(coord(random), coord(random), coord(random));
        for (int k = 0; k < 3; ++k) {
            triangles.push_back(static_cast<std::int32_t>(vertices.size()));
            vertices.push_back(centre + 0.2f * Vec3(coord(random), coord(random), coord(random)));
        }
    }
    Mesh mesh;
    mesh.setVertices(vertices);
    mesh.setTriangles(triangles);
    int hits = 0;
    for (int r = 0; r < 500; ++r) {
        const Vec3 origin = 3.0f * Vec3(coord(random), coord(random), coord(random));
        // Origins lie in a cube reaching 3 units each way and aim at a point within 0.3 of the
        // middle, so many rays pass through the soup instead of beside it.
        const Vec3 direction =
            glm::normalize(Vec3(coord(random), coord(random), coord(random)) * 0.3f - origin);
        float best = Physics::kInfinity;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const Vec3 &a = vertices[triangles[t]], &b = vertices[triangles[t + 1]],
                       &c = vertices[triangles[t + 2]];
            // The Möller-Trumbore test: u and v are barycentric coordinates and d is the distance
            // along the unit direction. Dividing by det keeps its sign, so triangles count from
            // either side, as they do in the mesh.
            const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(direction, e2);
            const float det = glm::dot(e1, p);
            // A zero determinant means the ray is parallel to the triangle's plane or the triangle
            // has no area; dividing by it would give no usable result.
            if (det == 0.0f)
                continue;
            const Vec3 s = origin - a, q = glm::cross(s, e1);
            const float u = glm::dot(s, p) / det, v = glm::dot(direction, q) / det, d = glm::dot(e2, q) / det;
            if (u >= 0 && v >= 0 && u + v <= 1 && d > 0)
                best = std::min(best, d);
        }
        const auto hit = mesh.raycast(origin, direction, Physics::kInfinity);
        // best stays infinite when no triangle was hit, so this compares hit against miss before
        // the distances are looked at.
        ASSERT_EQ(hit.has_value(), best < Physics::kInfinity) << r;
        if (hit) {
            ++hits;
            EXPECT_NEAR(hit->distance, best, 1e-4f) << r;
        }
    }
    // Without this the loop could pass on misses alone, where no distance is ever compared.
    EXPECT_GT(hits, 100);
    // An edit rebuilds the tree.
    mesh.clear();
    EXPECT_FALSE(mesh.raycast(Vec3(0, 0, -3), kForward, Physics::kInfinity));
}

TEST(MeshTest, RecalculatedNormalsFaceOutOfTheFrontSide) {
    auto mesh = quad();
    mesh->recalculateNormals();
    ASSERT_EQ(mesh->normals().size(), 4u);
    // Both triangles lie in one plane and wind the same way, so the vertices they share get the
    // same normal as the others.
    for (const auto& n : mesh->normals())
        EXPECT_THAT(n, Near(Vec3(0, 0, -1)));
}

// A wind volume: pushes every non-kinematic body that stays inside it along its forward axis.
struct Wind : Behaviour {
    float intensity = 1.0f;
    int calls = 0;
    // Counts before it looks for a body, so calls includes kinematic bodies that are not pushed.
    // The force is in world space, since it follows the volume's forward axis.
    void onTriggerStay(Collider& other) override {
        ++calls;
        RigidBody* body = other.object().getComponent<RigidBody>();
        if (body != nullptr && !body->isKinematic)
            body->addForce(transform().forward() * intensity);
    }
};

// The members are initialised in the order they are declared, and the references depend on it: the
// engine must exist before the objects, the objects before their components, and the journal
// before the recorder that keeps its address.
class TriggerStay : public ::testing::Test {
protected:
    Engine engine;
    Journal journal;
    Object& volume = engine.createObject({.name = "wind", .position = {0, 0, 0}});
    Wind& wind = volume.addComponent<Wind>();
    Collider& trigger = volume.addComponent<BoxCollider>(Vec3(2.0f));
    Object& ball = engine.createObject({.name = "ball", .position = {0, 0, 0}});
    RigidBody& body = ball.addComponent<RigidBody>();
    Recorder& ballRecorder = ball.addComponent<Recorder>(journal, "ball");

    void SetUp() override {
        trigger.setTrigger(true);
        ball.addComponent<SphereCollider>(0.25f);
        body.mass = 2.0f;
        // A step of zero time runs the start hooks but no physics step, so wind.calls is still 0
        // when a test begins.
        engine.step(0.0f); // start everything
        journal.clear();
    }
};

TEST_F(TriggerStay, OncePerPhysicsStepOnBothSidesWhileOverlapping) {
    // Keeps the ball where the test puts it, so the callback counts depend on the positions set by
    // hand alone.
    body.isKinematic = true;
    engine.step(0.05f); // two steps
    EXPECT_EQ(wind.calls, 2);
    // Each fixed step runs the physics hook before the trigger callback, and the frame hook comes
    // once after both steps.
    EXPECT_THAT(journal, ::testing::ElementsAre("ball.physics", "ball.trigger", "ball.physics",
                                                "ball.trigger", "ball.frame"));
    // Kinematic: not pushed.
    EXPECT_THAT(ball.transform().position(), Near(Vec3(0.0f)));

    ball.transform().setPosition({1.2f, 0, 0}); // sphere reaches x 0.95..1.45: still touching x = 1
    engine.step(0.02f);
    EXPECT_EQ(wind.calls, 3);
    // The sphere now begins at x = 1.3 - 0.25 = 1.05, just clear of the box face at 1.
    ball.transform().setPosition({1.3f, 0, 0});
    engine.step(0.02f);
    EXPECT_EQ(wind.calls, 3);
    // A rotated box is tested as oriented: at 45 degrees its corner reaches 1.41 along x.
    volume.transform().setRotation(glm::angleAxis(glm::radians(45.0f), kUp));
    engine.step(0.02f);
    EXPECT_EQ(wind.calls, 4);
    trigger.setEnabled(false);
    engine.step(0.02f);
    EXPECT_EQ(wind.calls, 4);
}

TEST_F(TriggerStay, ContinuousForceIntegratesOverEachStep) {
    wind.intensity = 1.0f; // newtons along +z
    engine.step(0.02f);
    // The force was added after this step's integration: it moves the body in the next one.
    EXPECT_THAT(body.pendingForce(), Near(Vec3(0, 0, 1)));
    // The body still rests although the force is already pending, which shows that integration
    // comes before trigger callbacks within a step.
    EXPECT_THAT(body.velocity, Near(Vec3(0.0f)));
    engine.step(0.02f);
    // a = F/m = 0.5; v = 0.01; x = v * dt.
    EXPECT_THAT(body.velocity, Near(Vec3(0, 0, 0.01f)));
    // The new velocity is the one used to move the body: 0.01 * 0.02 = 0.0002 within the same
    // step.
    EXPECT_THAT(ball.transform().position(), Near(Vec3(0, 0, 0.0002f)));
    EXPECT_THAT(body.pendingForce(), Near(Vec3(0, 0, 1))); // added again by this step's trigger
    // Without new forces the body keeps its velocity.
    volume.setActive(false);
    engine.step(0.02f);
    engine.step(0.02f);
    EXPECT_THAT(body.velocity, Near(Vec3(0, 0, 0.02f)));
    // Both later steps move the body by 0.02 * 0.02 = 0.0004, and nothing slows it down, so the
    // total is 0.001.
    EXPECT_THAT(ball.transform().position(), Near(Vec3(0, 0, 0.0002f + 0.0004f + 0.0004f)));
}

} // namespace
} // namespace engine::testing
