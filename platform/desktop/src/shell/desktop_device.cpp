// The desktop machine as the phone: battery, local clock, number format, keep-awake. The window's turn
// is the shell's; this only keeps the orientation asked for. Depends on SDL2 and the C library.
#include "platform/desktop/device.hpp"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace platform::desktop {

char decimalSeparatorOf(const char* localeName) {
    // A locale object of our own: setlocale would change the number format of the whole process.
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

DesktopDevice::DesktopDevice(Orientation initial, std::filesystem::path powerSupplyRoot)
    : m_powerSupplyRoot(std::move(powerSupplyRoot)), m_separator(decimalSeparatorOf("")),
      m_orientation(initial), m_requested(initial) {}

float DesktopDevice::batteryLevel() const {
    const auto now = std::chrono::steady_clock::now();
    if (m_batteryRead && now - *m_batteryRead < kBatteryRefresh)
        return m_battery;
    m_batteryRead = now;
    if (const auto level = readBatteryLevel(m_powerSupplyRoot)) {
        m_battery = *level;
        return m_battery;
    }
    int percent = -1;
    const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
    const bool hasBattery = state == SDL_POWERSTATE_ON_BATTERY || state == SDL_POWERSTATE_CHARGING ||
                            state == SDL_POWERSTATE_CHARGED;
    m_battery = hasBattery && percent >= 0 ? static_cast<float>(percent) / 100.0f : -1.0f;
    return m_battery;
}

LocalTime DesktopDevice::localTime() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return {};
    return {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)};
}

void DesktopDevice::setKeepAwake(bool keepAwake) {
    if (keepAwake == m_keepAwake)
        return;
    m_keepAwake = keepAwake;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace platform::desktop
