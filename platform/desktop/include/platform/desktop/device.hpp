#pragma once

#include "platform/device.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::desktop {

/// The charge of the machine's own batteries under a power-supply folder laid out like
/// /sys/class/power_supply: every entry whose "type" reads "Battery" counts, except those whose "scope"
/// reads "Device" (the battery of a mouse or a headset). Each gives its "capacity" percentage, or its
/// energy_now / energy_full (charge_now / charge_full) when there is none; several are averaged.
/// Fraction 0 to 1, or none when no battery is found. Reads the files on every call.
std::optional<float> readBatteryLevel(const std::filesystem::path& powerSupplyRoot);

/// The decimal separator of a locale's number format, looked up without touching the process locale
/// (LC_NUMERIC must stay "C" for the libraries the desktop uses); "" is the user's locale from the
/// environment. '.' when the locale is not installed or its separator is not one byte.
char decimalSeparatorOf(const char* localeName);

/// The desktop machine as the phone the app expects. Battery: readBatteryLevel of
/// /sys/class/power_supply (or the folder given), else SDL's power information, else -1; looked up at
/// most every kBatteryRefresh. Local time: the system clock in the local time zone. Decimal separator:
/// the user's LC_NUMERIC, read once. Orientation: a request is kept and the shell turns the window on
/// a later frame, then calls turnDisplay(); the display starts in `initial`. Keep-awake: SDL's screen
/// saver switch. Main thread only.
class DesktopDevice : public Device {
public:
    static constexpr std::chrono::seconds kBatteryRefresh{30};

    explicit DesktopDevice(Orientation initial = Orientation::Portrait,
                           std::filesystem::path powerSupplyRoot = "/sys/class/power_supply");

    float batteryLevel() const override;
    LocalTime localTime() const override;
    char decimalSeparator() const override { return m_separator; }

    void setOrientation(Orientation orientation) override { m_requested = orientation; }
    Orientation orientation() const override { return m_orientation; }
    /// The orientation last asked for; the shell turns the window when it differs from orientation().
    Orientation requestedOrientation() const { return m_requested; }
    /// The window has turned to the requested orientation.
    void turnDisplay() { m_orientation = m_requested; }

    void setKeepAwake(bool keepAwake) override;
    bool keepAwake() const override { return m_keepAwake; }

private:
    std::filesystem::path m_powerSupplyRoot;
    char m_separator;
    Orientation m_orientation;
    Orientation m_requested;
    bool m_keepAwake = false;
    mutable std::optional<std::chrono::steady_clock::time_point> m_batteryRead;
    mutable float m_battery = -1.0f;
};

} // namespace platform::desktop
