#include "desktop/settings_file.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

namespace app::desktop {

namespace {

using Json = nlohmann::json;

// Reads one key's value into the settings; returns what the value must be when it is not.
using Reader = std::function<std::optional<std::string>(const Json&, DesktopSettings&)>;

std::optional<std::string> seconds(const Json& v, float& into, bool zeroAllowed) {
    // Beyond float's range the time would read as infinite, and the gaze would never click.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 ||
        v.get<double>() > std::numeric_limits<float>::max() || (!zeroAllowed && v.get<double>() == 0.0))
        return zeroAllowed ? "a number of seconds, 0 or more" : "a number of seconds above 0";
    into = v.get<float>();
    return std::nullopt;
}

std::optional<std::string> text(const Json& v, std::string& into) {
    if (!v.is_string())
        return "a string";
    into = v.get<std::string>();
    return std::nullopt;
}

// mpv reads the value as its own option list: names only, so that a setting cannot smuggle in
// sub-options or a file path.
bool driverList(std::string_view value) {
    bool nameStarted = false;
    for (const char c : value) {
        if (c == ',') {
            if (!nameStarted)
                return false;
            nameStarted = false;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-') {
            nameStarted = true;
        } else {
            return false;
        }
    }
    return value.empty() || nameStarted;
}

const std::map<std::string, Reader, std::less<>>& readers() {
    static const std::map<std::string, Reader, std::less<>> kTable{
        {"dwellTime", [](const Json& v, DesktopSettings& s) { return seconds(v, s.app.dwellTime, false); }},
        {"splashWait", [](const Json& v, DesktopSettings& s) { return seconds(v, s.app.splashWait, true); }},
        {"adUnitId", [](const Json& v, DesktopSettings& s) { return text(v, s.app.adUnitId); }},
        {"proPackageId", [](const Json& v, DesktopSettings& s) { return text(v, s.app.proPackageId); }},
        {"lensDistortion",
         [](const Json& v, DesktopSettings& s) -> std::optional<std::string> {
             if (!v.is_boolean())
                 return "true or false";
             s.lensDistortion = v.get<bool>();
             return std::nullopt;
         }},
        {"frameCap",
         [](const Json& v, DesktopSettings& s) -> std::optional<std::string> {
             const bool whole =
                 v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
             if (!whole || v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxFrameCap))
                 return "a whole number of frames per second from 0 (uncapped) to " +
                        std::to_string(kMaxFrameCap);
             s.frameCap = v.get<int>();
             return std::nullopt;
         }},
        {"eyeSeparation",
         [](const Json& v, DesktopSettings& s) -> std::optional<std::string> {
             if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 ||
                 v.get<double>() > 1.0)
                 return "a number of metres from 0 to 1";
             s.eyeSeparation = v.get<float>();
             return std::nullopt;
         }},
        {"audioOutput",
         [](const Json& v, DesktopSettings& s) -> std::optional<std::string> {
             const char* wanted = "a list of audio driver names like \"pulse\" or \"alsa,null\", or \"\"";
             if (!v.is_string() || !driverList(v.get_ref<const std::string&>()))
                 return wanted;
             s.audioOutput = v.get<std::string>();
             return std::nullopt;
         }},
    };
    return kTable;
}

std::string shown(const Json& v) {
    std::string dumped = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (dumped.size() > 40)
        dumped = dumped.substr(0, 37) + "...";
    return dumped;
}

} // namespace

LoadedSettings parseSettings(std::string_view textIn, const std::string& origin) {
    LoadedSettings out;
    Json root;
    try {
        root = Json::parse(textIn, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) { // a syntax error, or a number beyond a double
        out.error = origin + ": not valid JSON: " + e.what();
        return out;
    }
    if (!root.is_object()) {
        out.error =
            origin + ": the settings must be a JSON object of keys, not " + std::string(root.type_name());
        return out;
    }
    DesktopSettings settings;
    for (const auto& [key, value] : root.items()) {
        const auto reader = readers().find(key);
        if (reader == readers().end()) {
            out.warnings.push_back(origin + ": unknown key \"" + key + "\" ignored");
            continue;
        }
        if (const auto wanted = reader->second(value, settings)) {
            out.error = origin + ": \"" + key + "\" must be " + *wanted + ", not " + shown(value);
            return out;
        }
    }
    out.settings = settings;
    return out;
}

LoadedSettings loadSettingsFile(const std::filesystem::path& path) {
    LoadedSettings out;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        out.error = path.string() + ": cannot read the settings file: it is a folder";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = path.string() + ": cannot read the settings file: " + std::strerror(errno);
        return out;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        out.error = path.string() + ": cannot read the settings file";
        return out;
    }
    return parseSettings(bytes.str(), path.string());
}

std::optional<std::filesystem::path> userSettingsPath(const char* xdgConfigHome, const char* home) {
    std::filesystem::path base;
    if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute())
        base = xdgConfigHome;
    else if (home != nullptr && home[0] != '\0')
        base = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return base / "matinee" / "settings.json";
}

} // namespace app::desktop
