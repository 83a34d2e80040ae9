#pragma once

#include "engine/component.hpp"

#include <cstdint>

namespace engine {
class Object;
}

namespace platform {

class Device;
class VrRuntime;

/// Pixels.
struct EyeSize {
    int width = 0;
    int height = 0;
};

/// Sets its object's local rotation (a camera under the viewer's rig) from head tracking once per
/// frame. Enabled means tracking on; while disabled the camera keeps whatever rotation it has.
class HeadPoseDriver : public engine::Component, public engine::Ticking {
protected:
    HeadPoseDriver() = default;
    HeadPoseDriver(const HeadPoseDriver& other) : engine::Component(other) {}
};

/// Puts a VR scene in VR: every frame it asks for landscape and keep-awake, and once the display is in
/// landscape it initialises and starts the VR runtime (once per activation of the component; it does
/// not restart a runtime that something else stopped).
class VrMode : public engine::Component, public engine::Ticking {
public:
    /// True once this component has started the runtime in its current activation.
    bool startedRuntime() const { return m_started; }

protected:
    VrMode() = default;
    VrMode(const VrMode& other) : engine::Component(other) {}

    /// A frame of the mode as every backend runs it: landscape and keep-awake asked of `device`, and
    /// `runtime` initialised and started once the display is in landscape.
    void askForVr(Device& device, VrRuntime& runtime);

private:
    bool m_started = false;
    std::uint64_t m_lastTick = 0;
};

/// The stereo VR runtime for phone viewers and its manager. Main thread only.
class VrRuntime {
public:
    virtual ~VrRuntime() = default;

    /// Per-eye render target in pixels.
    virtual EyeSize eyeRenderTargetSize() const = 0;

    /// Loads the runtime; a second call while initialised is ignored.
    virtual void initialize() = 0;
    /// Starts the runtime's subsystems (stereo rendering, tracking); needs initialize().
    virtual void start() = 0;
    /// Stops the subsystems; the runtime stays initialised.
    virtual void stop() = 0;
    /// Unloads the runtime, stopping it first if it runs.
    virtual void deinitialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isRunning() const = 0;

    /// Adds a head pose driver to `camera` (the view camera's object); lives as long as the object.
    virtual HeadPoseDriver& addHeadPoseDriver(engine::Object& camera) = 0;
    /// Adds the VR mode component to `object`.
    virtual VrMode& addVrMode(engine::Object& object) = 0;
};

} // namespace platform
