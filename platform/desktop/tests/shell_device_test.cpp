/*
 * Checks what the desktop shell learns from its host: battery level, decimal separator, screen
 * orientation and time of day. The battery tests write small attribute files into a temporary tree
 * and pass its root to readBatteryLevel, so results do not depend on the machine. The locale test
 * borrows the same temporary folder for a compiled locale, points the process environment at it,
 * and must put the environment back before it ends. The remaining tests talk to a DesktopDevice
 * directly.
 */
#include "platform/desktop/device.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this; the locale test hands it to the child process so
// that localedef runs with the same environment.
extern char** environ;

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;

// A power-supply folder of its own per test: entries of attribute files, as the kernel lays them out.
class BatteryFolder : public ::testing::Test {
protected:
    // The process id and the test name together keep parallel runs and sibling tests apart.
    // Removing the folder first clears anything left by an earlier process that had the same id
    // and did not reach its destructor.
    BatteryFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root =
            fs::temp_directory_path() / ("matinee-power-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~BatteryFolder() override { fs::remove_all(root); }

    // Writes one file per attribute with a trailing newline, so a reader has to cope with "73\n"
    // rather than "73". Each stream is a temporary that closes at the end of its statement, so the
    // text is on disk before readBatteryLevel runs.
    void supply(const std::string& name, const std::map<std::string, std::string>& attributes) {
        fs::create_directories(root / name);
        for (const auto& [file, text] : attributes)
            std::ofstream(root / name / file) << text << "\n";
    }

    fs::path root;
};

TEST_F(BatteryFolder, TheBatteryCapacityIsAFraction) {
    supply("AC", {{"type", "Mains"}, {"online", "1"}});
    supply("BAT0", {{"type", "Battery"}, {"capacity", "73"}, {"status", "Discharging"}});
    const auto level = readBatteryLevel(root);
    ASSERT_TRUE(level.has_value());
    EXPECT_FLOAT_EQ(*level, 0.73f);
}

TEST_F(BatteryFolder, SeveralBatteriesAreAveragedAndPeripheralsIgnored) {
    supply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    supply("BAT1", {{"type", "Battery"}, {"capacity", "80"}, {"scope", "System"}});
    supply("hidpp_battery_0", {{"type", "Battery"}, {"capacity", "5"}, {"scope", "Device"}});
    const auto level = readBatteryLevel(root);
    ASSERT_TRUE(level.has_value());
    // (0.40 + 0.80) / 2 = 0.6; counting the peripheral's 5 as well would give about 0.42. BAT0 has
    // no scope file, so a missing scope counts like "System".
    EXPECT_FLOAT_EQ(*level, 0.6f);
}

TEST_F(BatteryFolder, WithoutACapacityTheEnergyOrChargeRatioCounts) {
    supply("BAT0", {{"type", "Battery"}, {"energy_now", "25000000"}, {"energy_full", "50000000"}});
    supply("BAT1", {{"type", "Battery"}, {"charge_now", "3000"}, {"charge_full", "4000"}});
    const auto level = readBatteryLevel(root);
    ASSERT_TRUE(level.has_value());
    // The two batteries use different units, so each ratio is formed before averaging: 0.5 and
    // 0.75 give 0.625. Adding up the raw numbers first would let BAT0 drown out BAT1.
    EXPECT_FLOAT_EQ(*level, (0.5f + 0.75f) / 2.0f);
}

TEST_F(BatteryFolder, UnreadableOrOutOfRangeValues) {
    struct Case {
        std::map<std::string, std::string> battery;
        std::optional<float> level;
    } cases[] = {
        {{{"type", "Battery"}, {"capacity", "104"}}, 1.0f}, // some firmware overshoots
        {{{"type", "Battery"}, {"capacity", "-3"}}, 0.0f},
        {{{"type", "Battery"}, {"capacity", "full"}}, std::nullopt},
        {{{"type", "Battery"}, {"capacity", "55%"}}, std::nullopt},
        {{{"type", "Battery"}, {"energy_now", "5"}, {"energy_full", "0"}}, std::nullopt},
        {{{"type", "Battery"}}, std::nullopt},
        {{{"type", "UPS"}, {"capacity", "90"}}, std::nullopt},
        {{{"capacity", "90"}}, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n));
        // Starts each case from an empty folder; otherwise the batteries of earlier cases would be
        // averaged into this one.
        fs::remove_all(root);
        fs::create_directories(root);
        // The increment comes after the trace text was built, so "case 3" in a failure message is
        // the case stored in BAT3.
        supply("BAT" + std::to_string(n++), c.battery);
        const auto level = readBatteryLevel(root);
        // Stops here on a mismatch, which is what allows c.level to be dereferenced below whenever
        // level holds a value.
        ASSERT_EQ(level.has_value(), c.level.has_value());
        if (level) {
            EXPECT_FLOAT_EQ(*level, *c.level);
        }
    }
}

// A root that does not exist and a root without entries both give an empty optional, not an
// exception or a level of zero.
TEST_F(BatteryFolder, NoFolderOrNoBatteryIsNone) {
    EXPECT_FALSE(readBatteryLevel(root / "missing").has_value());
    EXPECT_FALSE(readBatteryLevel(root).has_value());
}

TEST(DecimalSeparatorTest, TheCLocaleUsesADotAndAnUnknownLocaleFallsBackToIt) {
    EXPECT_EQ(decimalSeparatorOf("C"), '.');
    EXPECT_EQ(decimalSeparatorOf("POSIX"), '.');
    EXPECT_EQ(decimalSeparatorOf("xx_NOWHERE.UTF-8"), '.');
}

// Compiles a German locale into a folder of its own (glibc reads LOCPATH), so that a comma separator
// can be seen without installing locales on the machine.
TEST_F(BatteryFolder, AUserLocaleWithACommaIsReadWithoutChangingTheProcessLocale) {
    if (!fs::exists("/usr/share/i18n/locales/de_DE"))
        GTEST_SKIP() << "no locale sources in /usr/share/i18n to build de_DE from";
    // The folder carries the locale's name because glibc looks for a subfolder of that name under
    // LOCPATH.
    const std::string out = (root / "de_DE.UTF-8").string();
    std::vector<std::string> args{"localedef", "-i", "de_DE", "-f", "UTF-8", out};
    // The pointers refer to the strings inside args, so args must stay unchanged until the spawn.
    // The null entry added at the end marks where the argument list stops.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) != 0)
        GTEST_SKIP() << "localedef is not installed";
    int status = 0;
    // Waits for the child to finish, so that the check for the output folder does not run while it
    // is still being written.
    waitpid(pid, &status, 0);
    if (!fs::exists(out))
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";

    // The old values are copied because setenv may invalidate what getenv returned. Afterwards the
    // pointers serve only to tell "was unset" from "was set", which decides between unsetenv and
    // setenv below.
    const char* oldLocPath = std::getenv("LOCPATH");
    const std::string keptLocPath = oldLocPath ? oldLocPath : "";
    const char* oldAll = std::getenv("LC_ALL");
    const std::string keptAll = oldAll ? oldAll : "";
    setenv("LOCPATH", root.c_str(), 1);
    // LC_ALL outranks LC_NUMERIC and LANG, so whatever the user has set there cannot change the
    // outcome. The checks that follow are EXPECTs: an ASSERT would return early and skip the
    // restoring code.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorOf("de_DE.UTF-8"), ',');
    EXPECT_EQ(decimalSeparatorOf(""), ',');
    EXPECT_EQ(DesktopDevice(Orientation::Portrait, root / "none").decimalSeparator(), ',');
    // A null second argument only queries. A program starts in the "C" locale, so any other answer
    // would mean that a lookup above had switched the whole process.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    if (oldLocPath)
        setenv("LOCPATH", keptLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    if (oldAll)
        setenv("LC_ALL", keptAll.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(DesktopDeviceTest, AnOrientationRequestWaitsForTheTurn) {
    DesktopDevice device(Orientation::Portrait, "/nonexistent");
    device.setOrientation(Orientation::Landscape);
    EXPECT_EQ(device.orientation(), Orientation::Portrait);
    EXPECT_EQ(device.requestedOrientation(), Orientation::Landscape);
    // Until this call the request is only recorded; it is the turn that makes the requested
    // orientation the current one.
    device.turnDisplay();
    EXPECT_EQ(device.orientation(), Orientation::Landscape);
}

TEST(DesktopDeviceTest, LocalTimeIsATimeOfDay) {
    const LocalTime t = DesktopDevice().localTime();
    EXPECT_GE(t.hour, 0);
    EXPECT_LE(t.hour, 23);
    EXPECT_GE(t.minute, 0);
    EXPECT_LE(t.minute, 59);
    EXPECT_GE(t.second, 0);
    EXPECT_LE(t.second, 59);
}

} // namespace
} // namespace platform::desktop
