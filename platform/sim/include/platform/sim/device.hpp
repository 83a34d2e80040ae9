#pragma once

#include "platform/device.hpp"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::sim {

/// Simulated phone: battery level and number format as tests set them, a local clock that runs with
/// engine time from a set time of day, and a display that turns to a requested orientation at the next
/// pump (never within the frame that asked). Depends on the engine.
class SimDevice : public Device {
public:
    /// `engine` must outlive the device.
    explicit SimDevice(const engine::Engine& engine) : m_engine(engine) {}

    float batteryLevel() const override { return m_battery; }
    void setBatteryLevel(float level) { m_battery = level; }

    /// Local time of day at engine time 0 plus the engine's clock.
    LocalTime localTime() const override;
    void setLocalTimeAtStart(LocalTime time) { m_start = time; }

    char decimalSeparator() const override { return m_separator; }
    void setDecimalSeparator(char separator) { m_separator = separator; }

    void setOrientation(Orientation orientation) override { m_requested = orientation; }
    Orientation orientation() const override { return m_orientation; }
    Orientation requestedOrientation() const { return m_requested; }
    /// Turns the display to the requested orientation; SimPlatform calls it at every pump.
    void turnDisplay() { m_orientation = m_requested; }

    void setKeepAwake(bool keepAwake) override { m_keepAwake = keepAwake; }
    bool keepAwake() const override { return m_keepAwake; }

private:
    const engine::Engine& m_engine;
    float m_battery = 1.0f;
    LocalTime m_start{12, 0, 0};
    char m_separator = '.';
    Orientation m_orientation = Orientation::Portrait;
    Orientation m_requested = Orientation::Portrait;
    bool m_keepAwake = false;
};

/// Records the links it is asked to open.
class SimLinkOpener : public LinkOpener {
public:
    void openLink(std::string_view link) override { m_links.emplace_back(link); }
    const std::vector<std::string>& links() const { return m_links; }
    void forgetLinks() { m_links.clear(); }

private:
    std::vector<std::string> m_links;
};

} // namespace platform::sim
