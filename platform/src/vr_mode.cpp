// The VR mode's frame, the same on every backend.
#include "platform/device.hpp"
#include "platform/vr.hpp"

#include "engine/engine.hpp"

namespace platform {

void VrMode::askForVr(Device& device, VrRuntime& runtime) {
    const std::uint64_t frame = engine().frameCount();
    // A gap in the ticks means the component was inactive: a new activation may start the runtime again.
    if (m_lastTick != 0 && frame != m_lastTick + 1)
        m_started = false;
    m_lastTick = frame;

    device.setOrientation(Orientation::Landscape);
    device.setKeepAwake(true);
    if (!m_started && device.orientation() == Orientation::Landscape) {
        runtime.initialize();
        runtime.start();
        m_started = true;
    }
}

} // namespace platform
