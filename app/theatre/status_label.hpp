#pragma once

#include "engine/behaviour.hpp"

#include <string>

namespace platform {
class Device;
}

namespace app {

/// Writes the time of day or the battery charge, every frame, into the text label on its object; its
/// object's name chooses which ("Time" or "Battery status"; any other name: nothing). Main thread only.
class StatusLabel : public engine::Behaviour {
public:
    /// The phone's clock, battery and number format; set by the scene, outlives the scene.
    platform::Device* device = nullptr;

    /// Hour and minute without leading zeros: 0:7, 23:15.
    static std::string clockText(int hour, int minute);
    /// The charge (0 to 1) in percent, up to seven significant digits, with `decimalSeparator`: "57 %".
    static std::string batteryText(float level, char decimalSeparator);

protected:
    void onFrame() override;
};

} // namespace app
