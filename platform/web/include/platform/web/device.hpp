#pragma once

#include "engine/log.hpp"
#include "platform/device.hpp"
#include "platform/main_thread.hpp"

#include <string>
#include <string_view>

namespace platform::web {

/// The phone as the page sees it. Battery: navigator.getBattery once it answers, -1 before and where
/// there is none. Local time: the page's clock in its time zone. Decimal separator: the locale's number
/// format (Intl.NumberFormat), read once. Orientation: a request is kept and the shell turns the page on
/// a later frame (headset mode on or off), then calls turnDisplay(). Keep-awake: the screen wake lock.
/// Main thread only.
class WebDevice : public Device {
public:
    explicit WebDevice(Orientation initial = Orientation::Portrait);

    float batteryLevel() const override;
    LocalTime localTime() const override;
    char decimalSeparator() const override { return m_separator; }
    void setOrientation(Orientation orientation) override { m_requested = orientation; }
    Orientation orientation() const override { return m_orientation; }
    Orientation requestedOrientation() const { return m_requested; }
    void turnDisplay() { m_orientation = m_requested; }
    void setKeepAwake(bool keepAwake) override;
    bool keepAwake() const override { return m_keepAwake; }

private:
    char m_separator;
    Orientation m_orientation;
    Orientation m_requested;
    bool m_keepAwake = false;
};

/// The link a browser opens for `link`: the paid edition's store link "market://details?id=PACKAGE"
/// (scheme in any case) becomes its store's web page, which every phone's browser can show; any other
/// link is returned as it is.
std::string webLink(std::string_view link);

/// Opens links in a new tab through window.open (webLink of each). An empty link, or one that is not
/// http(s) once mapped, is logged and not opened; a popup the browser blocks is told on the console.
class WebLinkOpener : public LinkOpener {
public:
    explicit WebLinkOpener(engine::Log* log) : m_log(log) {}
    void openLink(std::string_view link) override;

private:
    engine::Log* m_log;
};

} // namespace platform::web
