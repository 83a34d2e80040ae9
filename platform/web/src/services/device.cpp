// The phone's battery, clock and number format through the page, and links through window.open.
#include "platform/web/device.hpp"

#include <algorithm>
#include <cctype>

extern "C" {
double matineeDeviceBattery();
int matineeDeviceDecimalSeparator();
void matineeDeviceLocalTime(int* out);
void matineeShellKeepAwake(int on);
void matineeShellOpenLink(const char* link);
}

namespace platform::web {

namespace {

constexpr std::string_view kStoreScheme = "market://details?";
constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length is compared first, so the walk over the prefix cannot run past the end of a
    // shorter text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char above 0x7F may
               // be, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

WebDevice::WebDevice(Orientation initial)
    : m_separator(static_cast<char>(matineeDeviceDecimalSeparator())), m_orientation(initial),
      m_requested(initial) {
    // Whatever the page reports, callers see a comma or a point; any other character becomes a
    // point.
    if (m_separator != ',' && m_separator != '.')
        m_separator = '.';
}

float WebDevice::batteryLevel() const {
    const double level = matineeDeviceBattery();
    // A level outside 0 to 1 is given as -1, the value for unknown.
    return level < 0.0 || level > 1.0 ? -1.0f : static_cast<float>(level);
}

LocalTime WebDevice::localTime() const {
    int parts[3] = {0, 0, 0};
    matineeDeviceLocalTime(parts);
    return {parts[0], parts[1], parts[2]};
}

void WebDevice::setKeepAwake(bool keepAwake) {
    // The page is called only when the wish changes, so setting the same value every frame costs
    // nothing.
    if (keepAwake == m_keepAwake)
        return;
    m_keepAwake = keepAwake;
    matineeShellKeepAwake(keepAwake ? 1 : 0);
}

std::string webLink(std::string_view link) {
    if (startsWithNoCase(link, kStoreScheme))
        return std::string(kStorePage) + std::string(link.substr(kStoreScheme.size()));
    return std::string(link);
}

void WebLinkOpener::openLink(std::string_view link) {
    // Converted before the check, since a market: link would fail the test for http and https. The
    // zero byte is refused because the page receives a C string, which would end there and differ
    // from the text checked.
    const std::string target = webLink(link);
    // Only web pages: a page may not be sent to javascript: or data: links by whatever text reaches here.
    if (target.empty() || target.find('\0') != std::string::npos ||
        !(startsWithNoCase(target, "https://") || startsWithNoCase(target, "http://"))) {
        if (m_log != nullptr)
            m_log->error("links: not a web link, not opened: \"" + target + "\"");
        return;
    }
    matineeShellOpenLink(target.c_str());
}

} // namespace platform::web
