// The clock and battery labels: their number formats, the choice by object name, and the labels that
// the theatre helper puts on the control bar.

#include "scenes/theatre_extras.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/status_label.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace app::test {
namespace {

// The hour runs on the 24-hour clock: midnight is 0, not 12 or 24, and only the minute is padded,
// so 9 and 5 give 9:05.
TEST(ClockText, HourWithoutLeadingZeroMinuteWithTwo) {
    struct Case {
        int hour, minute;
        const char* text;
    };
    for (const Case c : {Case{0, 7, "0:07"}, Case{9, 5, "9:05"}, Case{23, 15, "23:15"}, Case{12, 0, "12:00"},
                         Case{0, 0, "0:00"}, Case{10, 59, "10:59"}, Case{15, 1, "15:01"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatusLabel::clockText(c.hour, c.minute), c.text);
    }
}

TEST(BatteryText, PercentWithTheDevicesSeparator) {
    struct Case {
        float level;
        char separator;
        const char* text;
    };
    // The level is a fraction that is shown times 100, with decimals only where there are some:
    // 0.57 gives 57 and 0.575 gives 57.5. NaN has its own case because it compares false with
    // everything, so a check for negative levels alone would let it through.
    for (const Case c : {
             Case{0.57f, '.', "57 %"},
             Case{1.0f, '.', "100 %"},
             Case{0.0f, '.', "0 %"},
             Case{0.575f, ',', "57,5 %"},
             Case{0.575f, '.', "57.5 %"},
             Case{1.0f / 3.0f, ',', "33,33334 %"}, // seven significant digits
             // The platform cannot tell: no figure at all.
             Case{-1.0f, '.', ""},
             Case{-0.01f, ',', ""},
             Case{std::numeric_limits<float>::quiet_NaN(), '.', ""},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatusLabel::batteryText(c.level, c.separator), c.text);
    }
}

// Runs status labels against a simulated device whose clock, battery level and decimal separator
// the tests set.
class ClockTest : public ::testing::Test {
protected:
    engine::ui::TextLabel& labelled(engine::Engine& e, const char* name) {
        auto& label = e.createObject(name).addComponent<engine::ui::TextLabel>();
        // A marker text, so that a label the component never writes can be told from one it
        // clears.
        label.text = "untouched";
        label.object().addComponent<StatusLabel>().device = &sim.device;
        return label;
    }

    // Declared before the simulated platform, which is built on it: members are constructed in
    // this order and destroyed in reverse.
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
};

TEST_F(ClockTest, TheObjectNameChoosesTheLabel) {
    // One second before the minute changes. The first half-second step reads 23:14 and the second
    // completes the minute to 23:15.
    sim.device.setLocalTimeAtStart({23, 14, 59});
    sim.device.setBatteryLevel(0.57f);
    sim.device.setDecimalSeparator(',');
    engine::ui::TextLabel *time = nullptr, *battery = nullptr, *other = nullptr, *lowercase = nullptr;
    // The builder runs during load(), which fills the pointers captured by reference; they must
    // not be used before that.
    engine.registerScene("theatre", [&](engine::Engine& e) {
        time = &labelled(e, "Time");
        battery = &labelled(e, "Battery status");
        other = &labelled(e, "Clock");
        lowercase = &labelled(e, "time");
    });
    engine.load("theatre");
    sim.step(0.5f);
    EXPECT_EQ(time->text, "23:14");
    EXPECT_EQ(battery->text, "57 %");
    // Neither a different word nor a different case matches, so the choice goes by the exact
    // object name.
    EXPECT_EQ(other->text, "untouched");
    EXPECT_EQ(lowercase->text, "untouched");

    // Written again as the clock and the level change.
    time->text = "";
    sim.device.setBatteryLevel(1.0f);
    sim.step(0.5f);
    EXPECT_EQ(time->text, "23:15");
    EXPECT_EQ(battery->text, "100 %");
}

TEST_F(ClockTest, TheTheatreHelperPutsBothLabelsOnTheControlBar) {
    sim.device.setLocalTimeAtStart({0, 7, 0});
    engine.registerScene("theatre", [&](engine::Engine& e) {
        const scenes::TheatreParts parts =
            scenes::makeTheatreParts(e, sim.services(), Settings{}, {.hasSeatSelection = false});
        scenes::addClockAndBattery(parts, sim.device);
    });
    // A negative turn about the right axis raises the view, here by 80 degrees.
    engine.load("theatre");
    // Seated at once, looking up into empty space: the control bar shows.
    sim.vr.setHeadRotation(glm::angleAxis(glm::radians(-80.0f), engine::kRight));
    // Only 0.1 s passes, so the clock set to 0:07:00 still reads 0:07.
    sim.run(5, 0.02f);
    auto* control = engine.findFirst<EnvironmentControl>();
    ASSERT_NE(control, nullptr);
    engine::Object* bar = control->videoControls.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isActiveInTree());
    engine::Object* time = engine.find("Time");
    engine::Object* battery = engine.find("Battery status");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(time->parent(), bar);
    EXPECT_EQ(battery->parent(), bar);
    EXPECT_EQ(time->getComponent<engine::ui::TextLabel>()->text, "0:07");
    // No battery level has been set in this test, so this is the simulated device's initial
    // charge.
    EXPECT_EQ(battery->getComponent<engine::ui::TextLabel>()->text, "100 %");
    engine::Object* icon = engine.find("BatteryIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isActive());

    // A machine without a battery: neither a figure nor the outline; they come back with a charge.
    sim.device.setBatteryLevel(-1.0f);
    sim.run(2, 0.02f);
    EXPECT_EQ(battery->getComponent<engine::ui::TextLabel>()->text, "");
    // The icon is switched through its own active flag, while the battery label stays and only its
    // text becomes empty.
    EXPECT_FALSE(icon->isActive());
    sim.device.setBatteryLevel(0.5f);
    sim.run(2, 0.02f);
    EXPECT_EQ(battery->getComponent<engine::ui::TextLabel>()->text, "50 %");
    EXPECT_TRUE(icon->isActive());
}

} // namespace
} // namespace app::test
