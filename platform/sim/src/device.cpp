// Simulated phone: battery, local clock from engine time, display orientation and keep-awake.
// Limitations: the clock has no date; the display turns without delay beyond one pump.
// Depends on the engine.
#include "platform/sim/device.hpp"

#include "engine/engine.hpp"

namespace platform::sim {

LocalTime SimDevice::localTime() const {
    constexpr std::int64_t kDay = 24 * 60 * 60;
    const std::int64_t start = m_start.hour * 3600 + m_start.minute * 60 + m_start.second;
    const std::int64_t now = (start + m_engine.timeMicros() / 1'000'000) % kDay;
    return {static_cast<int>(now / 3600), static_cast<int>(now / 60 % 60), static_cast<int>(now % 60)};
}

} // namespace platform::sim
