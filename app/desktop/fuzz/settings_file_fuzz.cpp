// The settings file's reader: any bytes give either settings or one error, and accepted values keep
// within the ranges the file's keys allow.
#include "desktop/settings_file.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const app::desktop::LoadedSettings loaded = app::desktop::parseSettings(text, "settings.json");
    if (loaded.settings.has_value() == !loaded.error.empty())
        __builtin_trap();
    if (!loaded.settings)
        return 0;
    const app::desktop::DesktopSettings& s = *loaded.settings;
    if (!(std::isfinite(s.app.dwellTime) && s.app.dwellTime > 0.0f) ||
        !(std::isfinite(s.app.splashWait) && s.app.splashWait >= 0.0f) || s.frameCap < 0 ||
        s.frameCap > app::desktop::kMaxFrameCap || !(s.app.eyeSeparation >= 0.0f && s.app.eyeSeparation <= 1.0f))
        __builtin_trap();
    return 0;
}
