#pragma once

#include "platform/device.hpp"
#include "platform/vr.hpp"

#include "engine/math.hpp"

namespace platform::sim {

/// Simulated VR runtime: a per-eye size and a head pose that tests set. Limitations: no stereo
/// rendering, no lens model. Depends on the engine.
class SimVrRuntime : public VrRuntime {
public:
    /// `device` (for the VR mode's orientation and keep-awake) must outlive the runtime.
    explicit SimVrRuntime(Device& device) : m_device(device) {}

    EyeSize eyeRenderTargetSize() const override { return m_eyeSize; }
    void setEyeRenderTargetSize(EyeSize size) { m_eyeSize = size; }

    void initialize() override;
    void start() override;
    void stop() override;
    void deinitialize() override;
    bool isInitialized() const override { return m_initialized; }
    bool isRunning() const override { return m_running; }
    /// Calls of start() that found the runtime not initialised.
    int failedStarts() const { return m_failedStarts; }
    int starts() const { return m_starts; }

    /// The head's rotation, which enabled pose drivers write to their camera every frame.
    void setHeadRotation(const engine::Quat& rotation) { m_head = rotation; }
    const engine::Quat& headRotation() const { return m_head; }

    HeadPoseDriver& addHeadPoseDriver(engine::Object& camera) override;
    VrMode& addVrMode(engine::Object& object) override;

private:
    friend class SimVrMode;
    Device& m_device;
    EyeSize m_eyeSize{1440, 1600};
    engine::Quat m_head = engine::identityRotation();
    bool m_initialized = false;
    bool m_running = false;
    int m_failedStarts = 0;
    int m_starts = 0;
};

class SimHeadPoseDriver : public HeadPoseDriver {
public:
    explicit SimHeadPoseDriver(const SimVrRuntime& runtime) : m_runtime(&runtime) {}
    void tick(float dt) override;

private:
    const SimVrRuntime* m_runtime;
};

class SimVrMode : public VrMode {
public:
    explicit SimVrMode(SimVrRuntime& runtime) : m_runtime(&runtime) {}
    SimVrMode(const SimVrMode& other) : VrMode(other), m_runtime(other.m_runtime) {}
    void tick(float dt) override;

private:
    SimVrRuntime* m_runtime;
};

} // namespace platform::sim
