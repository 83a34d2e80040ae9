#pragma once

#include <string_view>

namespace platform {

enum class Orientation { Portrait, Landscape };

/// The local date's time of day.
struct LocalTime {
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    int second = 0; // 0 to 59
};

/// The phone itself: battery, clock, display. Main thread only.
class Device {
public:
    virtual ~Device() = default;

    /// Charge as a fraction of full, 0 to 1; -1 when the system cannot tell.
    virtual float batteryLevel() const = 0;
    /// Local time of day now.
    virtual LocalTime localTime() const = 0;
    /// The decimal separator of the user's number format ("." or ",").
    virtual char decimalSeparator() const = 0;

    /// Asks the display for an orientation; the display may turn on a later frame.
    virtual void setOrientation(Orientation orientation) = 0;
    /// The orientation the display is in now.
    virtual Orientation orientation() const = 0;
    /// Keeps the display on while set.
    virtual void setKeepAwake(bool keepAwake) = 0;
    virtual bool keepAwake() const = 0;
};

/// Hands a link ("market://details?id=...", "https://...") to the system. The link is passed as one
/// argument to whatever opens it, never through a shell. The outcome is not reported. Main thread only.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void openLink(std::string_view link) = 0;
};

} // namespace platform
