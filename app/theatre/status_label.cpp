/*
 * Each frame the label's current source, clock or battery, is read and compared with the values
 * last written, and only a difference leads to new text. The two static formatters keep no state,
 * so the comparison alone decides when they run.
 */
#include "theatre/status_label.hpp"

#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/device.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app {

std::string StatusLabel::clockText(int hour, int minute) {
    return fmt::format("{}:{:02}", hour, minute);
}

std::string StatusLabel::batteryText(float level, char decimalSeparator) {
    // A machine without a battery reports -1; a figure would only mislead.
    if (!(level >= 0.0f))
        return {};
    // The product is rounded to single precision before formatting, so 0.57 reads 57 and not
    // 56.99999928.
    const float percent = level * 100.0f;
    // The G format drops trailing zeros: 0.5 gives "50" and 0.125 gives "12.5", which a comma
    // separator turns into "12,5 %".
    std::string number = fmt::format("{:.7G}", static_cast<double>(percent));
    std::replace(number.begin(), number.end(), '.', decimalSeparator);
    return number + " %";
}

void StatusLabel::onFrame() {
    if (device == nullptr)
        return;
    const std::string& name = object().name();
    const bool clock = name == "Time";
    if (!clock && name != "Battery status")
        return;
    auto* label = object().getComponent<engine::ui::TextLabel>();
    if (label == nullptr)
        return;
    if (clock) {
        const platform::LocalTime now = device->localTime();
        // The set flag makes the first comparison fail whatever the time, since m_shown starts
        // with it false; the battery's fields stay at their defaults on both sides.
        const Shown shown{.hour = now.hour, .minute = now.minute, .any = true};
        if (shown == m_shown)
            return;
        m_shown = shown;
        label->text = clockText(now.hour, now.minute);
    } else {
        const Shown shown{.level = device->batteryLevel(), .decimalSeparator = device->decimalSeparator(), .any = true};
        if (shown == m_shown)
            return;
        m_shown = shown;
        label->text = batteryText(shown.level, shown.decimalSeparator);
        // An unknown level gives empty text, so the outline goes with the figure.
        if (engine::Object* outline = icon.get())
            outline->setActive(!label->text.empty());
    }
}

} // namespace app
