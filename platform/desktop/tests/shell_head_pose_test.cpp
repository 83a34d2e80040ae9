/*
 * Checks how HeadPose turns a pointer position or mouse motion into a direction of view. While
 * unlocked, the pointer's pixel picks a ray through the eye it lies in, and the home turn is added
 * to it; once locked, the look stays and turn() adds to it. Results are read as angles, with x as
 * yaw to the right and y as pitch upwards in degrees, or as a rotated forward vector. One test
 * compares that vector with the ray the engine's event system casts through the same pixel.
 */
#include "platform/desktop/input_mapper.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/event_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform::desktop {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kTolerance = 0.05f; // degrees

Vec3 forwardOf(const HeadPose& head) {
    return head.rotation() * engine::kForward;
}

// Two eyes of 640 x 720 side by side, a 90 degree vertical field of view: tan(45) = 1, so the half
// horizontal field is atan(640 / 720).
class HeadPoseTest : public ::testing::Test {
protected:
    HeadPoseTest() {
        head.setView(1280, 720, true);
        head.setFieldOfView(90.0f);
    }
    HeadPose head;
    // About 41.6 degrees.
    const float halfHorizontal = glm::degrees(std::atan(640.0f / 720.0f));
};

// Pixels count from the bottom left, and x = 640 already belongs to the right eye. The left eye's
// right edge is therefore taken 0.001 short of it, a step large enough for a float near 640 to
// hold.
TEST_F(HeadPoseTest, ThePointerLooksAlongItsRayInTheHomeViewOfTheEyeUnderIt) {
    struct Case {
        const char* where;
        Vec2 pointer;
        Vec2 angles;
    } cases[] = {
        {"left eye centre", {320, 360}, {0, 0}},
        {"right eye centre", {960, 360}, {0, 0}},
        {"left eye, right edge", {640 - 1e-3f, 360}, {halfHorizontal, 0}},
        {"right eye, left edge", {640, 360}, {-halfHorizontal, 0}},
        {"right eye, right edge", {1280, 360}, {halfHorizontal, 0}},
        {"top edge", {320, 720}, {0, 45}},
        {"bottom edge", {960, 0}, {0, -45}},
        {"quarter right, quarter up", {480, 540}, {glm::degrees(std::atan(0.5f * 640.0f / 720.0f)), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        head.setPointer(c.pointer);
        const Vec2 a = head.angles();
        EXPECT_NEAR(a.x, c.angles.x, kTolerance);
        // Pitch is compared only for rows with no yaw. The last row lies off both axes, so its 0
        // is a filler and not an expected pitch.
        if (c.angles.x == 0.0f) {
            EXPECT_NEAR(a.y, c.angles.y, kTolerance);
        }
    }
    // Off both axes the pitch is that of the ray, not of the pixel's row alone.
    head.setPointer({640 - 1e-3f, 720});
    const Vec3 f = forwardOf(head);
    // The ray (0.889, 1, 1) has a pitch of about 36.8 degrees, although the top row by itself
    // stands for 45.
    EXPECT_NEAR(glm::dot(f, glm::normalize(Vec3(640.0f / 720.0f, 1.0f, 1.0f))), 1.0f, 1e-5f);
}

TEST_F(HeadPoseTest, TheTurnedHeadLooksWhereTheEventSystemsRayThroughThatPixelGoes) {
    engine::Engine engine;
    auto& camera = engine.createObject({.name = "eye", .tag = std::string(engine::Camera::kViewCameraTag)})
                       .addComponent<engine::Camera>();
    camera.fieldOfView = 90.0f;
    auto& events = engine.createObject("events").addComponent<engine::ui::EventSystem>();
    // One eye's size, which together with the camera's 90 degrees matches the fixture, so both
    // sides describe the same view.
    events.screenSize = {640, 720};
    for (Vec2 pixel : {Vec2(10, 700), Vec2(600, 50), Vec2(333, 222), Vec2(320, 360)}) {
        SCOPED_TRACE(std::to_string(pixel.x) + ", " + std::to_string(pixel.y));
        head.setPointer(pixel + Vec2(640, 0)); // the right eye shows the same home view
        const auto ray = events.screenPointToRay(pixel);
        ASSERT_TRUE(ray.has_value());
        // Both are directions of length one, so this bound allows less than 0.1 degrees between
        // them.
        EXPECT_GT(glm::dot(forwardOf(head), ray->direction), 0.999999f);
    }
}

TEST_F(HeadPoseTest, OneEyeFillsAMonoView) {
    head.setView(720, 1280, false);
    head.setPointer({360, 640});
    EXPECT_NEAR(head.angles().x, 0.0f, kTolerance);
    head.setPointer({720, 640});
    // The eye now spans the full 720 pixels: 360 / 640 from the centre gives atan(0.5625), about
    // 29.4 degrees.
    EXPECT_NEAR(head.angles().x, glm::degrees(std::atan(720.0f / 1280.0f)), kTolerance);
}

TEST_F(HeadPoseTest, TheHomeTurnIsTheLookUntilThePointerIsSeenAndTurnsWhatItSees) {
    head.setHome(30.0f, 10.0f);
    EXPECT_NEAR(head.angles().x, 30.0f, kTolerance);
    EXPECT_NEAR(head.angles().y, 10.0f, kTolerance);
    head.setHome(-40.0f, 0.0f);
    head.setPointer({640 - 1e-3f, 360});
    // The home yaw and the ray's yaw add up: -40 + 41.6 leaves about 1.6 degrees.
    EXPECT_NEAR(head.angles().x, -40.0f + halfHorizontal, kTolerance);
}

TEST_F(HeadPoseTest, LockingKeepsTheLookThenMotionAccumulatesWithPitchClamped) {
    head.setPointer({640 - 1e-3f, 360});
    head.setLocked(true);
    EXPECT_NEAR(head.angles().x, halfHorizontal, kTolerance);
    head.setPointer({0, 0}); // a free pointer no longer steers
    EXPECT_NEAR(head.angles().x, halfHorizontal, kTolerance);

    // Cancels the yaw kept from the pointer, so the turns below count from zero.
    head.turn(-halfHorizontal, 0.0f);
    for (int i = 0; i < 7; ++i)
        head.turn(100.0f, 0.0f); // 700 degrees: yaw has no limit, two turns less 20 degrees
    EXPECT_NEAR(head.angles().x, -20.0f, kTolerance);
    EXPECT_GT(
        glm::dot(forwardOf(head), Vec3(std::sin(glm::radians(-20.0f)), 0, std::cos(glm::radians(-20.0f)))),
        0.99999f);

    head.turn(0.0f, 60.0f);
    head.turn(0.0f, 60.0f);
    EXPECT_FLOAT_EQ(head.angles().y, HeadPose::kMaxPitch);
    EXPECT_GT(forwardOf(head).y, 0.999f);
    head.turn(0.0f, -500.0f);
    EXPECT_FLOAT_EQ(head.angles().y, -HeadPose::kMaxPitch);
    // What went beyond the limit is dropped, not saved up: 9 degrees back from -89 gives -80 at
    // once, despite the turn of -500.
    head.turn(0.0f, 9.0f);
    EXPECT_NEAR(head.angles().y, -80.0f, kTolerance);
}

TEST_F(HeadPoseTest, AnglesAndRotationAgreeAndThereIsNoRoll) {
    // Yaw is read back from x and z and pitch from y alone, which works because the pitch is
    // applied before the yaw.
    const engine::Quat q = HeadPose::fromAngles(35.0f, -20.0f);
    const Vec3 right = q * engine::kRight;
    EXPECT_NEAR(right.y, 0.0f, 1e-6f) << "the right axis stays level";
    const Vec3 f = q * engine::kForward;
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 35.0f, kTolerance);
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), -20.0f, kTolerance);
}

} // namespace
} // namespace platform::desktop
