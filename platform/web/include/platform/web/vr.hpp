#pragma once

#include "engine/math.hpp"
#include "platform/device.hpp"
#include "platform/vr.hpp"

#include <cstdint>
#include <optional>

namespace platform::web {

/// The viewer's head in the browser: the orientation sensor where the phone has one (deviceorientation
/// angles, corrected for the screen's turn), else a drag to look (engine::turnLook, as the desktop's
/// mouse look). The first reading of the sensor faces `home`, so that the viewer starts looking at the
/// film whichever way the phone points. Main thread only.
class WebHeadPose {
public:
    static constexpr float kMaxPitch = 89.0f;
    static constexpr float kDragDegreesPerPixel = 0.25f;

    /// The heading and pitch the view starts at, in degrees.
    void setHome(float yaw, float pitch);
    /// A sensor reading: the W3C angles in degrees and the screen's turn (screen.orientation.angle).
    void setSensor(float alpha, float beta, float gamma, float screenAngle);
    bool hasSensor() const { return m_sensor.has_value(); }
    /// A drag of the pointer, in device pixels, y down; ignored while the sensor speaks.
    void drag(float dx, float dy);
    /// Faces the current sensor heading as home again (the next reading re-takes the offset).
    void recentre() { m_offset.reset(); }

    engine::Quat rotation() const;

    /// The camera's rotation for sensor angles, in engine axes (x right, y up, z forward), before any
    /// heading offset: looking north level with the ground is the identity.
    static engine::Quat fromSensor(float alpha, float beta, float gamma, float screenAngle);

private:
    engine::Vec2 m_home{0.0f};
    engine::Vec2 m_look{0.0f};
    std::optional<engine::Quat> m_sensor;
    // Heading subtracted from the sensor's, so that its first reading looks towards home.
    std::optional<float> m_offset;
};

/// The VR runtime of the page: each eye is half the canvas's drawable, side by side; running means the
/// shell draws in stereo with the lens pass. initialize, start, stop and deinitialize behave as on the
/// phone: start needs initialize, deinitialize stops first. Main thread only.
class WebVrRuntime : public VrRuntime {
public:
    WebVrRuntime(Device& device, WebHeadPose& head) : m_device(device), m_head(head) {}

    void setDrawableSize(int width, int height) { m_eyeSize = {width / 2, height}; }
    EyeSize eyeRenderTargetSize() const override { return m_eyeSize; }
    void initialize() override { m_initialized = true; }
    void start() override { m_running = m_initialized; }
    void stop() override { m_running = false; }
    void deinitialize() override {
        m_running = false;
        m_initialized = false;
    }
    bool isInitialized() const override { return m_initialized; }
    bool isRunning() const override { return m_running; }
    HeadPoseDriver& addHeadPoseDriver(engine::Object& camera) override;
    VrMode& addVrMode(engine::Object& object) override;

    Device& device() const { return m_device; }
    WebHeadPose& head() const { return m_head; }

private:
    Device& m_device;
    WebHeadPose& m_head;
    EyeSize m_eyeSize{640, 720};
    bool m_initialized = false;
    bool m_running = false;
};

/// Writes the head pose into its camera's local rotation every frame while the runtime runs.
class WebHeadPoseDriver : public HeadPoseDriver {
public:
    explicit WebHeadPoseDriver(const WebVrRuntime& runtime) : m_runtime(&runtime) {}
    void tick(float dt) override;

private:
    const WebVrRuntime* m_runtime;
};

/// Asks for landscape and keep-awake every frame, and starts the runtime once per activation when the
/// page is in landscape (the shell has gone into headset mode).
class WebVrMode : public VrMode {
public:
    explicit WebVrMode(WebVrRuntime& runtime) : m_runtime(&runtime) {}
    WebVrMode(const WebVrMode& other) : VrMode(other), m_runtime(other.m_runtime) {}
    void tick(float dt) override;

private:
    WebVrRuntime* m_runtime;
};

} // namespace platform::web
