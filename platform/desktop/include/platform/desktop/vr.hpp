#pragma once

#include "platform/device.hpp"
#include "platform/vr.hpp"

#include <cstdint>

namespace platform::desktop {

class HeadPose;

/// The VR runtime of a desktop window: each eye is half the window's drawable, side by side; running
/// means the shell draws in stereo. Its head pose drivers write the desktop HeadPose (the mouse) into
/// their camera while the runtime runs, telling the pose the camera's field of view. initialize, start,
/// stop and deinitialize behave as on the phone: start needs initialize, deinitialize stops first.
/// Main thread only.
class DesktopVrRuntime : public VrRuntime {
public:
    /// `device` (orientation and keep-awake for the VR mode) and `head` must outlive the runtime.
    DesktopVrRuntime(Device& device, HeadPose& head) : m_device(device), m_head(head) {}

    /// The window's drawable in pixels; the shell sets it every frame.
    void setDrawableSize(int width, int height);
    EyeSize eyeRenderTargetSize() const override { return m_eyeSize; }

    void initialize() override { m_initialized = true; }
    void start() override;
    void stop() override { m_running = false; }
    void deinitialize() override;
    bool isInitialized() const override { return m_initialized; }
    bool isRunning() const override { return m_running; }
    /// Calls of start() that found the runtime not initialised.
    int failedStarts() const { return m_failedStarts; }

    HeadPoseDriver& addHeadPoseDriver(engine::Object& camera) override;
    VrMode& addVrMode(engine::Object& object) override;

    Device& device() const { return m_device; }
    HeadPose& head() const { return m_head; }

private:
    Device& m_device;
    HeadPose& m_head;
    EyeSize m_eyeSize{640, 720};
    bool m_initialized = false;
    bool m_running = false;
    int m_failedStarts = 0;
};

/// Writes the desktop head pose into its camera's local rotation every frame while the runtime runs.
class DesktopHeadPoseDriver : public HeadPoseDriver {
public:
    explicit DesktopHeadPoseDriver(const DesktopVrRuntime& runtime) : m_runtime(&runtime) {}
    void tick(float dt) override;

private:
    const DesktopVrRuntime* m_runtime;
};

/// Asks for landscape and keep-awake every frame, and starts the runtime once per activation when the
/// window is in landscape.
class DesktopVrMode : public VrMode {
public:
    explicit DesktopVrMode(DesktopVrRuntime& runtime) : m_runtime(&runtime) {}
    DesktopVrMode(const DesktopVrMode& other) : VrMode(other), m_runtime(other.m_runtime) {}
    void tick(float dt) override;

private:
    DesktopVrRuntime* m_runtime;
};

} // namespace platform::desktop
