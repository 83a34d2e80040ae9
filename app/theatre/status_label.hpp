#pragma once

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

#include <string>

namespace platform {
class Device;
}

namespace app {

/// Writes the time of day or the battery charge into the text label on its object, each time it
/// changes; its object's name chooses which ("Time" or "Battery status"; any other name: nothing). Main thread only.
class StatusLabel : public engine::Behaviour {
public:
    /// The phone's clock, battery and number format; set by the scene, outlives the scene.
    platform::Device* device = nullptr;
    /// The battery's outline beside the charge, shown only while there is a charge to show; may be empty.
    engine::Ref<engine::Object> icon;

    /// Hour without a leading zero, minute with two digits: 0:07, 23:15.
    static std::string clockText(int hour, int minute);
    /// The charge (0 to 1) in percent, up to seven significant digits, with `decimalSeparator`: "57 %";
    /// empty when the level is unknown (negative or not a number).
    static std::string batteryText(float level, char decimalSeparator);

protected:
    void onFrame() override;

private:
    // What the label was last written from: the text is made again only when it changes (the clock
    // a minute at a time), not on every frame of a film.
    struct Shown {
        int hour = -1;
        int minute = -1;
        float level = 0.0f;
        char decimalSeparator = 0;
        bool any = false;

        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown m_shown;
};

} // namespace app
