/*
 * Reads the desktop program's JSON settings and works out where the user's file lives. Loading
 * checks the file's kind and size, reads its bytes and hands them to the parser, which looks each
 * key up in a table of readers. A reader either stores its value or returns a phrase saying what
 * was wanted, and that phrase, the file's name and a shortened quote of the value form the error
 * line. The first bad value ends the parse without any settings, while unknown keys only add
 * warnings.
 */
#include "desktop/settings_file.hpp"

#include "platform/shared/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace app::desktop {

namespace {

using Json = nlohmann::json;

// Reads one key's value into the settings; returns what the value must be when it is not.
using Reader = std::function<std::optional<std::string>(const Json&, DesktopSettings&)>;

// The range is checked on the double, before the narrowing: 1e39 is finite as a double but past a
// float's largest value, about 3.4e38, and is refused. The type test has to come first, as
// get<double> throws on a string.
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
    // Whether the current name has a character yet. It catches empty names: ",alsa" and
    // "alsa,,null" fail at a comma, "alsa," at the end.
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

// Built on the first call and shared by later lookups. A new key needs a row here: its name, and a
// reader that leaves the settings untouched when it refuses the value.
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
             // The parser keeps 60 as unsigned but -0 as a signed integer, which the second half
             // lets through. A value written 60.0 is a float and is refused.
             const bool whole =
                 v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
             // Compared in 64 bits before the narrowing to int, so that 4294967356 is refused and
             // not wrapped to 60. Testing for a whole number first keeps a negative value from
             // being converted to unsigned.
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
             s.app.eyeSeparation = v.get<float>();
             return std::nullopt;
         }},
        {"maxSubtitleFileMiB",
         [](const Json& v, DesktopSettings& s) -> std::optional<std::string> {
             const bool whole =
                 v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
             if (!whole || v.get<std::uint64_t>() < 1 ||
                 v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxSubtitleFileMiB))
                 return "a whole number of MiB from 1 to " + std::to_string(kMaxSubtitleFileMiB);
             // MiB to bytes: 4 becomes 4194304. The limit of 4096 gives 4294967296, one more than
             // 32 bits hold, so the shift must be done in 64.
             s.app.maxSubtitleFileBytes = v.get<std::uint64_t>() << 20;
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

// Deeper than this, a value is named by its type: the library's serializer recurses once per level.
constexpr std::size_t kMaxQuotedDepth = 32;

// Quotes a value for an error line in at most 40 bytes of JSON. Cutting a long string may split a
// UTF-8 character; the replace handler then writes a replacement character where the default one
// would throw.
std::string shown(const Json& v) {
    if (platform::shared::jsonDepthAtMost(v, kMaxQuotedDepth) > kMaxQuotedDepth)
        return std::string(v.is_array() ? "an array" : "an object") + " nested deeper than " +
               std::to_string(kMaxQuotedDepth) + " levels";
    // A long string is cut before it is escaped, so that quoting it costs nothing.
    std::string dumped = v.is_string() && v.get_ref<const std::string&>().size() > 40
                             ? Json(v.get_ref<const std::string&>().substr(0, 40))
                                   .dump(-1, ' ', false, Json::error_handler_t::replace)
                             : v.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A string cut to 40 bytes dumps to at least 42 with its quotes, so it is cut again here and
    // ends in the dots that show it is incomplete.
    if (dumped.size() > 40)
        dumped = dumped.substr(0, 37) + "...";
    return dumped;
}

// The whole file, or why it cannot be had. Non-blocking, so that a pipe in its place is told rather
// than waited on.
std::optional<std::string> readSettingsBytes(const std::filesystem::path& path, std::string& error) {
    // Opened before it is examined: the checks below go through the descriptor, so they concern
    // the very file that is read, even if the path is replaced meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        error = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        error = "it is a folder";
    else if (!S_ISREG(info.st_mode))
        error = S_ISFIFO(info.st_mode) ? "it is a pipe, not a file" : "it is not a regular file";
    else if (static_cast<std::uintmax_t>(info.st_size) > kMaxSettingsFileBytes)
        error = "it is larger than 1 MiB, far more than settings take";
    // A non-empty error is the sign of failure, here and after the loop, so the caller must pass
    // the string in empty.
    if (!error.empty()) {
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte arrived; nothing is lost by trying again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            break;
        }
        // Only a read of zero bytes is the end of the file; a short one just goes round again.
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is cut off all the same.
        if (bytes.size() > kMaxSettingsFileBytes) {
            error = "it is larger than 1 MiB, far more than settings take";
            break;
        }
    }
    ::close(fd);
    if (!error.empty())
        return std::nullopt;
    return bytes;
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
    // Filled on the side and copied out after the last key, so that a bad value leaves none of the
    // others in force.
    DesktopSettings settings;
    // The library's objects iterate in key order, so of two bad values the one whose key sorts
    // first is reported, whatever the order in the file.
    for (const auto& [key, value] : root.items()) {
        const auto reader = readers().find(key);
        if (reader == readers().end()) {
            out.warnings.push_back(origin + ": unknown key \"" + key + "\" ignored");
            continue;
        }
        if (const auto wanted = reader->second(value, settings)) {
            // For a frameCap of -1 the line ends: "frameCap" must be a whole number of frames per
            // second from 0 (uncapped) to 1000, not -1.
            out.error = origin + ": \"" + key + "\" must be " + *wanted + ", not " + shown(value);
            return out;
        }
    }
    out.settings = settings;
    return out;
}

LoadedSettings loadSettingsFile(const std::filesystem::path& path) {
    std::string error;
    // A missing file comes back empty too, with the system's message for the failed open in error.
    const std::optional<std::string> bytes = readSettingsBytes(path, error);
    if (!bytes) {
        LoadedSettings out;
        out.error = path.string() + ": cannot read the settings file: " + error;
        return out;
    }
    return parseSettings(*bytes, path.string());
}

std::optional<std::filesystem::path> userSettingsPath(const char* xdgConfigHome, const char* home) {
    std::filesystem::path base;
    // An empty XDG_CONFIG_HOME is not absolute either, so it counts as unset. A home of /home/u
    // then gives /home/u/.config/matinee/settings.json.
    if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute())
        base = xdgConfigHome;
    else if (home != nullptr && home[0] != '\0')
        base = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return base / "matinee" / "settings.json";
}

} // namespace app::desktop
