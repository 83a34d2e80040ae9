/*
 * Checks the desktop VR runtime, its VR mode and its head-pose driver against a real engine
 * stepped by hand, with no window. The fixture joins a device, a head pose and a rig with a view
 * camera. Each frame turns the display first and then steps the engine, so an orientation asked
 * for in one step takes effect before the next. The tests then read the results back from the
 * runtime, the device and the camera's rotation.
 */
#include "platform/desktop/device.hpp"
#include "platform/desktop/input_mapper.hpp"
#include "platform/desktop/vr.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform::desktop {
namespace {

class DesktopVrTest : public ::testing::Test {
protected:
    DesktopVrTest() : device(Orientation::Portrait, "/nonexistent"), vr(device, head) {
        head.setView(1280, 720, true);
        rig = &engine.createObject("rig");
        camera = &engine.createObject(
            {.name = "camera", .tag = std::string(engine::Camera::kViewCameraTag), .parent = rig});
        camera->addComponent<engine::Camera>().fieldOfView = 90.0f;
        driver = &vr.addHeadPoseDriver(*camera);
    }
    // As the shell does: the display turns between frames, never inside the one that asked.
    void frame() {
        device.turnDisplay();
        engine.step(1.0f / 60.0f);
    }

    // Order matters here: vr is built from device and head, so both are declared before it and
    // outlive it.
    engine::Engine engine;
    DesktopDevice device;
    HeadPose head;
    DesktopVrRuntime vr;
    engine::Object* rig = nullptr;
    engine::Object* camera = nullptr;
    HeadPoseDriver* driver = nullptr;
};

TEST_F(DesktopVrTest, EachEyeIsHalfTheDrawable) {
    vr.setDrawableSize(1280, 720);
    EXPECT_EQ(vr.eyeRenderTargetSize().width, 640);
    EXPECT_EQ(vr.eyeRenderTargetSize().height, 720);
    // An odd width rounds down: 2561 / 2 gives 1280, and one column is left over.
    vr.setDrawableSize(2561, 1440);
    EXPECT_EQ(vr.eyeRenderTargetSize().width, 1280);
}

TEST_F(DesktopVrTest, StartNeedsInitializeAndDeinitializeStops) {
    vr.start();
    EXPECT_FALSE(vr.isRunning());
    EXPECT_EQ(vr.failedStarts(), 1);
    vr.initialize();
    vr.initialize();
    vr.start();
    EXPECT_TRUE(vr.isRunning());
    vr.stop();
    EXPECT_FALSE(vr.isRunning());
    EXPECT_TRUE(vr.isInitialized());
    // Started again so that deinitialize() meets a running runtime; after stop() the check below
    // would prove nothing.
    vr.start();
    vr.deinitialize();
    EXPECT_FALSE(vr.isRunning());
    EXPECT_FALSE(vr.isInitialized());
}

TEST_F(DesktopVrTest, TheVrModeTurnsTheDisplayThenStartsTheRuntimeOncePerActivation) {
    auto& mode = static_cast<DesktopVrMode&>(vr.addVrMode(*rig));
    frame();
    EXPECT_EQ(device.requestedOrientation(), Orientation::Landscape);
    EXPECT_TRUE(device.keepAwake());
    EXPECT_FALSE(vr.isRunning()) << "the display has not turned yet";
    // This frame turns the display to landscape before the step, so the mode now finds it turned.
    // The test never calls initialize(), so the mode has to see to that too.
    frame();
    EXPECT_TRUE(vr.isRunning());
    EXPECT_TRUE(mode.startedRuntime());

    // Something else stops it: the same activation does not start it again.
    vr.stop();
    frame();
    EXPECT_FALSE(vr.isRunning());
    // A new activation does.
    rig->setActive(false);
    frame();
    rig->setActive(true);
    // One frame is enough this time, where the first activation needed two.
    frame();
    EXPECT_TRUE(vr.isRunning());
}

TEST_F(DesktopVrTest, TheDriverWritesTheHeadPoseWithTheCamerasFieldOfViewOnlyWhileRunning) {
    head.setPointer({640 - 1e-3f, 360}); // the left eye's right edge
    frame();
    EXPECT_EQ(camera->transform().localRotation(), engine::identityRotation()) << "not running: untouched";

    vr.initialize();
    vr.start();
    frame();
    EXPECT_FLOAT_EQ(head.fieldOfView(), 90.0f);
    const engine::Vec3 f = camera->transform().localRotation() * engine::kForward;
    // A 90 degree field of view puts the eye's top edge at tan 45 = 1 for 360 pixels. Its right
    // edge is 320 pixels from the centre, so the yaw is atan(320 / 360), the same as atan(640 /
    // 720), about 41.6 degrees.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), glm::degrees(std::atan(640.0f / 720.0f)), 0.05f);

    // Tracking off (the theatre's lock): the camera keeps its rotation.
    driver->setEnabled(false);
    // The left eye's centre: a driver still writing would bring the yaw back to 0.
    head.setPointer({320, 360});
    frame();
    EXPECT_NEAR(glm::degrees(std::atan2((camera->transform().localRotation() * engine::kForward).x,
                                        (camera->transform().localRotation() * engine::kForward).z)),
                glm::degrees(std::atan(640.0f / 720.0f)), 0.05f);
}

} // namespace
} // namespace platform::desktop
