#pragma once

#include "settings.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::desktop {

/// The settings of the desktop program: the app's own and the shell's.
struct DesktopSettings {
    /// dwellTime, splashWait, adUnitId, proPackageId, maxSubtitleFileBytes and eyeSeparation come from
    /// the file; the rest stay as built.
    Settings app;
    /// Barrel distortion of each eye's image for a viewer's lenses (key L toggles it).
    bool lensDistortion = false;
    /// Frames per second at most; 0 uncapped.
    int frameCap = 60;
    /// mpv's audio output driver list ("pulse", "alsa,null"); empty for mpv's default. A missing sound
    /// device plays the film silent either way.
    std::string audioOutput{};
};

/// Settings read from a file, or why they could not be.
struct LoadedSettings {
    std::optional<DesktopSettings> settings;
    /// One line per unknown key (the file is still used).
    std::vector<std::string> warnings;
    /// One line naming the file and, for a bad value, the key; empty on success.
    std::string error;
};

inline constexpr int kMaxFrameCap = 1000;
/// The most the "maxSubtitleFileMiB" key may ask for: 4 GiB.
inline constexpr int kMaxSubtitleFileMiB = 4096;
/// A settings file is a few hundred bytes; one beyond this is not a settings file.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = std::uintmax_t{1} << 20;

/// Reads a settings file's text: a JSON object (comments allowed) whose keys override the defaults
/// of DesktopSettings. Keys: "dwellTime" (seconds, above 0), "splashWait" (seconds, 0 or more),
/// "adUnitId" and "proPackageId" (strings), "lensDistortion" (true or false), "frameCap" (a whole
/// number from 0 to kMaxFrameCap), "eyeSeparation" (metres, 0 to 1), "audioOutput" (a comma-separated
/// list of driver names of letters, digits, '_' and '-', or empty), "maxSubtitleFileMiB" (a whole
/// number from 1 to kMaxSubtitleFileMiB). `origin` names the file in messages, which quote a wrong
/// value only as far as it is short and shallow. Pure.
LoadedSettings parseSettings(std::string_view text, const std::string& origin);
/// parseSettings of a file; an unreadable file is an error naming it, and so is anything but a regular
/// file (a pipe is not waited on, a device not read) or one larger than kMaxSettingsFileBytes.
LoadedSettings loadSettingsFile(const std::filesystem::path& path);

/// Where the user's settings file lives: $XDG_CONFIG_HOME/matinee/settings.json, with
/// XDG_CONFIG_HOME defaulting to $HOME/.config (a relative value is ignored, as the XDG rules say).
/// None without either variable. Does not look at the file.
std::optional<std::filesystem::path> userSettingsPath(const char* xdgConfigHome, const char* home);

} // namespace app::desktop
