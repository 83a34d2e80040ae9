/*
 * Exercises small scene components on a bare engine, without a simulated platform: yaw following,
 * facing the viewer, mouse and gyroscope look, ambient light, wind and animator hooks. A test
 * builds its objects, steps frames by hand and reads back rotations, forces or animator
 * parameters. Components start during a step, so input that should count as the starting state has
 * to be set before the first one. Rotations are mostly compared by the angle between them, with a
 * tolerance for rounding.
 */
#include "gaze/animator_utility.hpp"
#include "gaze/gaze_pointer.hpp"
#include "scenery/ambient_refresh.hpp"
#include "scenery/set_y_rotation_within_range.hpp"
#include "scenery/turn_toward_viewer.hpp"
#include "scenery/wind.hpp"
#include "scenes/engagement_parts.hpp"
#include "spare/animation_finished_callback.hpp"
#include "spare/gyro_probe.hpp"
#include "spare/mouse_look.hpp"

#include "engine/animator.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/rigid_body.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace app {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kFrame = 0.02f;

Quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), engine::kUp);
}

// Degrees between two rotations, whichever sign their quaternions carry.
float degreesBetween(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the factor 2. Rounding can push it
    // just above 1, where acos would return NaN, so it is capped first.
    return glm::degrees(2.0f * std::acos(std::min(std::fabs(glm::dot(a, b)), 1.0f)));
}

// The engine is a member, so a test starts with an empty world and nothing carries over to the
// next one.
class Auxiliary : public ::testing::Test {
protected:
    // The components under test reach the camera through engine.viewCamera(), so the object gets
    // the view camera tag as well as the Camera component.
    engine::Object& viewCamera(Vec3 position = Vec3(0.0f)) {
        engine::Object& camera = engine.createObject({.name = "View Camera",
                                                      .tag = std::string(engine::Camera::kViewCameraTag),
                                                      .position = position});
        camera.addComponent<engine::Camera>();
        return camera;
    }
    void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            engine.step(dt);
    }

    engine::Engine engine;
};

TEST_F(Auxiliary, YawFollowerSettlesOnItsTargetRelativeToTheParentAndNeverMovesWithoutSpeed) {
    struct Case {
        float parentYaw;
        float target;
        float speed;
        float expectedWorldYaw;
    };
    // The target is relative to the parent, so the second case ends at 30 + 90 = 120 degrees in
    // the world. The last case has speed 0 and must stay at 0 despite its target of 90.
    for (const Case c : {Case{0.0f, 90.0f, 5.0f, 90.0f}, Case{30.0f, 90.0f, 5.0f, 120.0f},
                         Case{0.0f, -45.0f, 2.0f, -45.0f}, Case{0.0f, 90.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message()
                     << "parent " << c.parentYaw << " target " << c.target << " speed " << c.speed);
        engine::Object& parent = engine.createObject({.name = "Parent", .rotation = yaw(c.parentYaw)});
        engine::Object& turret =
            engine.createObject({.name = "Turret", .parent = &parent, .rotation = yaw(-c.parentYaw)});
        scenes::addYawFollower(turret, c.speed).setYTargetRotation(c.target);
        // 400 frames of 0.02 s make 8 s, enough for the slowest moving case, speed 2, to settle
        // within the 0.05 degrees allowed below.
        run(400);
        EXPECT_LT(degreesBetween(turret.transform().rotation(), yaw(c.expectedWorldYaw)), 0.05f);
        EXPECT_NEAR(turret.transform().up().y, 1.0f, 1e-5f) << "turns about the vertical only";
        engine.destroy(parent);
    }
}

TEST_F(Auxiliary, FacingTheViewerTurnsAwayFromTheCameraAtATenthPerSecond) {
    viewCamera();
    // The height of 5 is there to be ignored: on the horizontal plane the panel lies straight
    // along +x from the camera.
    engine::Object& panel = engine.createObject({.name = "Panel", .position = {3.0f, 5.0f, 0.0f}});
    scenes::faceViewer(panel);
    engine.step(1.0f); // starts and turns a tenth of the way: 9 of the 90 degrees to face +x
    EXPECT_NEAR(degreesBetween(panel.transform().rotation(), engine::identityRotation()), 9.0f, 0.01f);
    // When a step covers a tenth of the remaining angle, 200 steps leave 90 * 0.9^200 degrees,
    // which is practically nothing.
    run(200, 1.0f);
    EXPECT_NEAR(glm::dot(panel.transform().forward(), engine::kRight), 1.0f, 1e-4f)
        << "forward points from the camera to the panel, height ignored";
    EXPECT_EQ(panel.getComponent<TurnTowardViewer>()->target, engine.viewCamera()->object().ref());
}

TEST_F(Auxiliary, FacingTheViewerWithFrozenTiltFollowsTheCameraHeadingOnly) {
    engine::Object& camera = viewCamera();
    // Looking right and steeply down: only the heading counts.
    camera.transform().setRotation(yaw(90.0f) * glm::angleAxis(glm::radians(50.0f), engine::kRight));
    // The panel stands straight ahead along +z, so facing by position would leave it at the
    // identity. A result of 90 degrees can only come from the camera's heading.
    engine::Object& panel = engine.createObject({.name = "Panel", .position = {0.0f, 0.0f, 2.0f}});
    scenes::faceViewer(panel, true);
    run(200, 1.0f);
    EXPECT_LT(degreesBetween(panel.transform().rotation(), yaw(90.0f)), 0.05f);
}

TEST_F(Auxiliary, FacingTheViewerStraightBelowItKeepsAValidRotation) {
    viewCamera({0.0f, 4.0f, 0.0f});
    // The panel sits at the origin directly under the camera, so the horizontal direction between
    // them has zero length. Normalising it would fill the rotation with NaN; the panel is expected
    // to keep its rotation instead.
    engine::Object& panel = engine.createObject({.name = "Panel"});
    scenes::faceViewer(panel);
    run(10);
    const Quat q = panel.transform().rotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    EXPECT_LT(degreesBetween(q, engine::identityRotation()), 1e-3f);
}

TEST_F(Auxiliary, MouseLookTurnsOnlyWhileLockedAndLeftAltTogglesTheLock) {
    engine::Object& camera = viewCamera();
    engine.input().setAxis("Pointer X", 2.0f); // read once at start as the rest position
    engine.createObject("Desk").addComponent<MouseLook>();
    engine.step(kFrame);
    EXPECT_EQ(engine.input().cursorLock, engine::CursorLock::Locked);
    EXPECT_LT(degreesBetween(camera.transform().rotation(), engine::identityRotation()), 1e-3f);

    engine.input().setAxis("Pointer X", 3.0f);
    // The pointer rests one unit from its start reading, and the offset counts in both frames: 2 *
    // 5 = 10 degrees.
    run(2);
    EXPECT_NEAR(degreesBetween(camera.transform().rotation(), yaw(10.0f)), 0.0f, 0.01f);

    engine.input().releaseKey(engine::Key::LeftAlt);
    engine.step(kFrame); // turns once more, then frees the cursor
    EXPECT_EQ(engine.input().cursorLock, engine::CursorLock::None);
    const Quat freed = camera.transform().rotation();
    // Pointer X still reads 3, one unit off its start value, so only the freed cursor can be what
    // stops the turning.
    run(3);
    EXPECT_LT(degreesBetween(camera.transform().rotation(), freed), 1e-3f);

    engine.input().releaseKey(engine::Key::LeftAlt);
    // The lock comes back after the turning part of the frame, so the camera does not move in this
    // step.
    engine.step(kFrame);
    EXPECT_EQ(engine.input().cursorLock, engine::CursorLock::Locked);

    // Pointer Y up tilts the view up about the camera's own horizontal axis.
    engine.input().setAxis("Pointer X", 2.0f);
    // With X back at its start value the yaw offset is zero, which leaves the pitch of one unit, 5
    // degrees, as the only change.
    engine.input().setAxis("Pointer Y", 1.0f);
    const Quat before = camera.transform().rotation();
    engine.step(kFrame);
    EXPECT_NEAR(degreesBetween(camera.transform().rotation(),
                               before * glm::angleAxis(glm::radians(-5.0f), engine::kRight)),
                0.0f, 0.01f);
}

TEST_F(Auxiliary, GyroFollowsTheAttitudeFromItsOriginAndATouchResetsTheOrigin) {
    engine::Input& input = engine.input();
    // Set before the component starts, so that its origin becomes yaw 20 and not the identity,
    // which would be retaken in later frames.
    input.gyroAttitude = yaw(20.0f);
    engine::Object& viewer = engine.createObject("Viewer");
    auto& gyro = viewer.addComponent<GyroProbe>();
    engine.step(kFrame);
    EXPECT_TRUE(input.gyroEnabled);
    EXPECT_LT(degreesBetween(viewer.transform().localRotation(), engine::identityRotation()), 1e-3f);

    input.gyroAttitude = yaw(50.0f);
    engine.step(kFrame);
    // Attitude 50 less origin 20 leaves 30.
    EXPECT_LT(degreesBetween(viewer.transform().localRotation(), yaw(30.0f)), 0.01f);

    // The touch moves the origin to 50. Once it is lifted the origin holds, so an attitude of 60
    // shows as 10.
    input.touches.push_back({});
    engine.step(kFrame);
    EXPECT_LT(degreesBetween(viewer.transform().localRotation(), engine::identityRotation()), 1e-3f);
    input.touches.clear();
    input.gyroAttitude = yaw(60.0f);
    engine.step(kFrame);
    EXPECT_LT(degreesBetween(viewer.transform().localRotation(), yaw(10.0f)), 0.01f);

    const auto lines = gyro.diagnosticLines();
    EXPECT_TRUE(lines[0].ends_with(" <- origin"));
    EXPECT_EQ(lines[1], "(0.0, 60.0, 0.0) <- gyro");
    // The inverse of a yaw of 60 is -60, which the text wraps into [0, 360) as 300.
    EXPECT_EQ(lines[2], "(0.0, 300.0, 0.0) <- inv gyro");
    EXPECT_EQ(lines[3], "(0.0, 10.0, 0.0) <- localRotation");
}

TEST_F(Auxiliary, GyroOriginAtTheIdentityIsRetakenUntilTheAttitudeMoves) {
    engine::Input& input = engine.input();
    engine::Object& viewer = engine.createObject("Viewer");
    viewer.addComponent<GyroProbe>();
    engine.step(kFrame); // the gyroscope reads the identity as it starts
    input.gyroAttitude = yaw(40.0f);
    // The origin is still the identity, so this frame replaces it with 40 and shows no rotation.
    // From then on it holds, and 45 shows as 5.
    engine.step(kFrame);
    EXPECT_LT(degreesBetween(viewer.transform().localRotation(), engine::identityRotation()), 1e-3f);
    input.gyroAttitude = yaw(45.0f);
    engine.step(kFrame);
    EXPECT_LT(degreesBetween(viewer.transform().localRotation(), yaw(5.0f)), 0.01f);
}

TEST_F(Auxiliary, DynamicLightingBlacksOutTheAmbientAndRefreshesEveryFrame) {
    engine::Object& room = engine.createObject("Room");
    auto& renderer = room.addComponent<engine::MeshRenderer>();
    scenes::addAmbientRefresh(room);
    // Adding the component alone leaves the ambient light as it was; the change to black needs a
    // step.
    EXPECT_EQ(engine.ambientLight(), engine::Engine::kDefaultAmbient);
    run(3);
    EXPECT_EQ(engine.ambientLight(), (engine::Colour{0.0f, 0.0f, 0.0f, 1.0f}));
    // One request per frame over three frames.
    EXPECT_EQ(renderer.illuminationRequests(), 3u);
}

// Adds bodies with a small sphere collider, through which the wind zone can find them.
class WindTest : public Auxiliary {
protected:
    engine::RigidBody& body(const char* name, Vec3 position, bool kinematic = false, Quat rotation = {}) {
        engine::Object& o = engine.createObject({.name = name, .position = position, .rotation = rotation});
        o.addComponent<engine::SphereCollider>(0.2f);
        auto& b = o.addComponent<engine::RigidBody>();
        b.isKinematic = kinematic;
        return b;
    }
};

TEST_F(WindTest, PushesBodiesInsideAlongTheChosenForwardButNotKinematicOnes) {
    for (const bool useBodyForward : {false, true}) {
        SCOPED_TRACE(useBodyForward);
        Wind& wind = scenes::makeWindZone(engine, {.rotation = yaw(90.0f),
                                                   .size = Vec3(4.0f),
                                                   .intensity = 100.0f,
                                                   .useBodyForward = useBodyForward});
        // The intensity of 100 times this factor gives a force of length 1, so the expected
        // vectors below are plain unit directions.
        EXPECT_FLOAT_EQ(wind.intensityFactor, 0.01f);
        // The leaf is turned by 180 degrees and the zone by 90, so the two choices of forward give
        // different results: -z for the leaf and +x for the zone.
        auto& leaf = body("Leaf", {0.5f, 0.0f, 0.0f}, false, yaw(180.0f));
        auto& post = body("Post", {-0.5f, 0.0f, 0.0f}, true);
        auto& far = body("Far", {10.0f, 0.0f, 0.0f});
        // That leaves the second step to deliver the one push that is still pending when the
        // forces are read.
        run(2); // the wind starts in the first frame, after its physics step

        const Vec3 expected = useBodyForward ? Vec3(0.0f, 0.0f, -1.0f) : engine::kRight;
        EXPECT_NEAR(glm::length(leaf.pendingForce() - expected), 0.0f, 1e-5f);
        EXPECT_EQ(post.pendingForce(), Vec3(0.0f));
        EXPECT_EQ(far.pendingForce(), Vec3(0.0f));
        // Clears the zone and the bodies and steps once more, so the second round is not pushed by
        // the wind of the first.
        for (engine::Object* o : {&wind.object(), &leaf.object(), &post.object(), &far.object()})
            engine.destroy(*o);
        engine.step(kFrame);
    }
}

TEST_F(Auxiliary, LeavingAStateClearsItsBoolParameter) {
    engine::Object& o = engine.createObject("Animated");
    auto& animator = o.addComponent<engine::Animator>();
    auto callback = std::make_shared<AnimationFinishedCallback>();
    // The same parameter triggers the transition into Click, so leaving it set would send the
    // animator from Idle straight back into Click.
    callback->finishedFlag = "Clicked";
    animator.addState({.name = "Idle"});
    animator.addState({.name = "Click", .length = 0.5f, .next = "Idle", .behaviours = {callback}});
    animator.addTransition({.from = "Idle", .to = "Click", .parameter = "Clicked", .value = true});

    animator.setBool("Clicked", true);
    run(2);
    ASSERT_EQ(animator.currentState(), "Click");
    EXPECT_TRUE(animator.getBool("Clicked"));
    // 30 frames are 0.6 s, past the 0.5 s length of Click and its move on to Idle.
    run(30);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FALSE(animator.getBool("Clicked")) << "cleared, though the name says true";
}

TEST_F(Auxiliary, DwellProgressDrivesTheAnimatorParameter) {
    engine::Object& reticle = engine.createObject("Reticle");
    auto& animator = reticle.addComponent<engine::Animator>();
    // The pointer lives on its own object, so it outlives the reticle and can still raise its
    // event after the reticle is destroyed.
    auto& gaze = engine.createObject("Gaze").addComponent<GazePointer>();
    scenes::bindDwellProgress(engine, gaze, animator, "Progress");

    // The event is raised by hand, so no real dwelling on a target is needed.
    gaze.onLoad.invoke(0.5f);
    EXPECT_FLOAT_EQ(animator.getFloat("Progress"), 0.5f);
    gaze.onLoad.invoke(0.0f);
    EXPECT_FLOAT_EQ(animator.getFloat("Progress"), 0.0f);

    engine.destroy(reticle);
    engine.step(kFrame);
    gaze.onLoad.invoke(0.7f); // the animator is gone: nothing to set, nothing to crash
}

} // namespace
} // namespace app
