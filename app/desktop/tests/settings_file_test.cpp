/*
 * Checks how the settings text becomes a DesktopSettings, and how each refusal is worded.
 * parseSettings takes the JSON text and a name to quote in messages; loadSettingsFile takes a
 * path, and its result has the same form: settings or an error, plus warnings. Either the whole
 * text is accepted, with defaults for the keys left out, or there are no settings at all. The
 * tests that touch the disk work in temporary folders named after the process and remove them at
 * their end.
 */
#include "desktop/settings_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace app::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Compares field by field, so a setting that is added later is only covered by the defaults test
// once it is listed here too. The numbers are compared exactly: the decimal in the JSON file must
// convert to the very value the built-in default has.
bool sameSettings(const DesktopSettings& a, const DesktopSettings& b) {
    return a.app.dwellTime == b.app.dwellTime && a.app.splashWait == b.app.splashWait &&
           a.app.adUnitId == b.app.adUnitId && a.app.proPackageId == b.app.proPackageId &&
           a.lensDistortion == b.lensDistortion && a.frameCap == b.frameCap &&
           a.app.eyeSeparation == b.app.eyeSeparation && a.audioOutput == b.audioOutput &&
           a.app.maxSubtitleFileBytes == b.app.maxSubtitleFileBytes;
}

TEST(SettingsFileTest, TheRepositorySettingsFileIsTheBuiltInDefaults) {
    // Four steps up from this source file: tests, desktop, app, then the root that holds config.
    // Moving this test to another depth breaks the path, and it relies on __FILE__ naming a place
    // that can be reached when the test runs.
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "config" /
        "settings.json";
    const LoadedSettings loaded = loadSettingsFile(file);
    ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
    // A warning here would mean the shipped file has a key the parser does not know.
    EXPECT_THAT(loaded.warnings, IsEmpty());
    EXPECT_TRUE(sameSettings(*loaded.settings, DesktopSettings{}));
}

TEST(SettingsFileTest, EveryKeyOverridesItsDefault) {
    // The values differ from the defaults where it matters and include two limits: a splashWait of
    // 0 and a frameCap of 0 are both allowed, while a dwellTime of 0 is refused further down.
    const LoadedSettings loaded = parseSettings(R"({
        // comments are allowed
        "dwellTime": 0.75, "splashWait": 0, "adUnitId": "unit-7", "proPackageId": "com.example.pro",
        /* and block comments */
        "lensDistortion": true, "frameCap": 0, "eyeSeparation": 0.07, "audioOutput": "pulse,alsa"
    })",
                                                "test.json");
    ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
    const DesktopSettings& s = *loaded.settings;
    EXPECT_FLOAT_EQ(s.app.dwellTime, 0.75f);
    EXPECT_FLOAT_EQ(s.app.splashWait, 0.0f);
    EXPECT_EQ(s.app.adUnitId, "unit-7");
    EXPECT_EQ(s.app.proPackageId, "com.example.pro");
    EXPECT_TRUE(s.lensDistortion);
    EXPECT_EQ(s.frameCap, 0);
    EXPECT_FLOAT_EQ(s.app.eyeSeparation, 0.07f);
    EXPECT_EQ(s.audioOutput, "pulse,alsa");
    // Keys left out keep their defaults.
    const LoadedSettings few = parseSettings(R"({"frameCap": 30})", "few.json");
    ASSERT_TRUE(few.settings.has_value());
    EXPECT_EQ(few.settings->frameCap, 30);
    EXPECT_FLOAT_EQ(few.settings->app.dwellTime, Settings{}.dwellTime);
    // An object with no keys is valid and means all defaults; an empty text is not valid JSON and
    // is refused.
    EXPECT_TRUE(parseSettings("{}", "empty.json").settings.has_value());
}

TEST(SettingsFileTest, UnknownKeysAreWarnedAboutAndTheRestIsUsed) {
    const LoadedSettings loaded =
        parseSettings(R"({"dwellTime": 2.0, "noSuchKey": 1, "frame_cap": 5})", "u.json");
    ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
    EXPECT_FLOAT_EQ(loaded.settings->app.dwellTime, 2.0f);
    // "frame_cap" is not taken for "frameCap": its 5 is dropped and the default of 60 stays.
    EXPECT_EQ(loaded.settings->frameCap, 60);
    // The warnings come sorted by key, not in the order of the text, where "noSuchKey" stands
    // first.
    EXPECT_THAT(loaded.warnings, ElementsAre(HasSubstr("\"frame_cap\""), HasSubstr("\"noSuchKey\"")));
    EXPECT_THAT(loaded.warnings[0], HasSubstr("u.json"));
}

TEST(SettingsFileTest, AWrongValueIsAnErrorNamingTheFileAndTheKey) {
    // Each text breaks one rule. The largest float is about 3.4e38, so 1e300 and 3.5e38 are good
    // doubles that must still be refused, with the key named. 1e999 does not even fit a double and
    // is refused earlier, as invalid JSON, without reaching the check of its key.
    struct Case {
        const char* json;
        // A part the message must contain: the full wording for some rules, just the quoted key
        // for others.
        const char* error;
    } cases[] = {
        {R"({"dwellTime": "long"})", R"("dwellTime" must be a number of seconds above 0, not "long")"},
        {R"({"dwellTime": 0})", R"("dwellTime" must be a number of seconds above 0, not 0)"},
        {R"({"dwellTime": -1.5})", "\"dwellTime\""},
        // A double that no float holds: an endless dwell, or an endless splash.
        {R"({"dwellTime": 1e300})", R"("dwellTime" must be a number of seconds above 0, not 1e+300)"},
        {R"({"splashWait": 3.5e38})", "\"splashWait\""},
        {R"({"splashWait": -0.1})", R"("splashWait" must be a number of seconds, 0 or more)"},
        {R"({"splashWait": null})", "not null"},
        {R"({"adUnitId": 7})", R"("adUnitId" must be a string, not 7)"},
        {R"({"proPackageId": ["a"]})", R"("proPackageId" must be a string, not ["a"])"},
        {R"({"lensDistortion": "yes"})", R"("lensDistortion" must be true or false)"},
        {R"({"lensDistortion": 1})", "\"lensDistortion\""},
        {R"({"frameCap": 59.5})", R"("frameCap" must be a whole number)"},
        {R"({"frameCap": -1})", "\"frameCap\""},
        {R"({"frameCap": 1001})", "\"frameCap\""},
        {R"({"frameCap": true})", "\"frameCap\""},
        {R"({"eyeSeparation": 2})", R"("eyeSeparation" must be a number of metres from 0 to 1)"},
        {R"({"eyeSeparation": "64mm"})", "\"eyeSeparation\""},
        {R"({"audioOutput": 1})", R"("audioOutput" must be a list of audio driver names)"},
        // Names only: no sub-options, paths or empty names for the player to read.
        {R"({"audioOutput": "pcm:file=/tmp/x.wav"})", "\"audioOutput\""},
        {R"({"audioOutput": "--ao=null"})", "\"audioOutput\""},
        {R"({"audioOutput": "pulse,"})", "\"audioOutput\""},
        {R"({"audioOutput": ",alsa"})", "\"audioOutput\""},
        {R"({"audioOutput": "al sa"})", "\"audioOutput\""},
        {R"({"maxSubtitleFileMiB": 0})",
         R"("maxSubtitleFileMiB" must be a whole number of MiB from 1 to 4096)"},
        {R"({"maxSubtitleFileMiB": 4097})", "\"maxSubtitleFileMiB\""},
        {R"({"maxSubtitleFileMiB": 1.5})", "\"maxSubtitleFileMiB\""},
        {R"({"maxSubtitleFileMiB": "64"})", "\"maxSubtitleFileMiB\""},
        {R"({"dwellTime": 1e999})", "not valid JSON"},
        {R"([1, 2])", "must be a JSON object of keys, not array"},
        {R"("dwellTime")", "not string"},
        {R"({"dwellTime": 1.5,})", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const LoadedSettings loaded = parseSettings(c.json, "bad.json");
        // One wrong value discards the whole text; no half-filled settings come back.
        EXPECT_FALSE(loaded.settings.has_value());
        EXPECT_THAT(loaded.error, HasSubstr(c.error));
        EXPECT_THAT(loaded.error, HasSubstr("bad.json"));
    }
}

TEST(SettingsFileTest, TheSubtitleLimitIsGivenInMiB) {
    const LoadedSettings loaded = parseSettings(R"({"maxSubtitleFileMiB": 2})", "limit.json");
    ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
    // The key counts MiB and the field bytes: 2 becomes 2 x 1,048,576 = 2,097,152.
    EXPECT_EQ(loaded.settings->app.maxSubtitleFileBytes, 2u << 20);
    EXPECT_EQ(DesktopSettings{}.app.maxSubtitleFileBytes, 64u << 20);
}

// The message quotes the wrong value; the JSON library's serializer recurses once per level, so a value
// nested a hundred thousand levels deep once overflowed the stack while the message was made.
TEST(SettingsFileTest, AHugeOrDeepWrongValueIsNamedWithoutQuotingItAll) {
    constexpr std::size_t kDepth = 100'000;
    // The brackets balance, so the text is valid JSON and it is the check of the value's type that
    // must refuse it.
    const std::string deepArray =
        "{\"dwellTime\": " + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
    // Each round opens one more object around the final 1; the closing line adds as many braces
    // again, plus one for the outermost object.
    std::string deepObject = "{\"adUnitId\": ";
    for (std::size_t i = 0; i < kDepth; ++i)
        deepObject += "{\"a\":";
    deepObject += "1" + std::string(kDepth, '}') + "}";
    // 1 << 19 is 524,288 characters. The message keeps the opening quote, 36 of them and three
    // dots, 40 characters in all.
    const std::string longText = "{\"frameCap\": \"" + std::string(1 << 19, 'x') + "\"}";
    // The texts are held by reference, which saves copying them; they must therefore be locals
    // that live as long as this table.
    const struct {
        const std::string& json;
        std::string error;
    } cases[] = {
        {deepArray,
         R"("dwellTime" must be a number of seconds above 0, not an array nested deeper than 32 levels)"},
        {deepObject, R"("adUnitId" must be a string, not an object nested deeper than 32 levels)"},
        {longText,
         "\"frameCap\" must be a whole number of frames per second from 0 (uncapped) to 1000, not \"" +
             std::string(36, 'x') + "..."},
    };
    for (const auto& c : cases) {
        const LoadedSettings loaded = parseSettings(c.json, "deep.json");
        EXPECT_FALSE(loaded.settings.has_value());
        // Compared whole, not by a part, so that a long quotation after the expected words would
        // fail the test.
        EXPECT_EQ(loaded.error, "deep.json: " + c.error);
    }
}

// What stands at the settings path may be anything: a pipe nobody writes to would hold the start for
// ever, /dev/zero would be read until memory runs out.
TEST(SettingsFileTest, OnlyASmallRegularFileIsRead) {
    // The process id keeps two test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("matinee-settings-odd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path fifo = dir / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Runs on a thread of its own so that this one can stop waiting. The future of std::async
    // waits for its task when destroyed, so merely leaving the test would hang as well if the read
    // were stuck.
    auto reading = std::async(std::launch::async, [&] { return loadSettingsFile(fifo).error; });
    if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // A writer lets the blocked open() return, so that the test fails instead of hanging.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        reading.wait();
        ::close(writer);
        FAIL() << "waited on a pipe";
    }
    EXPECT_EQ(reading.get(), fifo.string() + ": cannot read the settings file: it is a pipe, not a file");
    EXPECT_EQ(loadSettingsFile("/dev/zero").error,
              "/dev/zero: cannot read the settings file: it is not a regular file");

    // One byte over the limit. resize_file fills the file up with zero bytes, and the expected
    // message shows that the size is what refuses it, not the content.
    const std::filesystem::path big = dir / "big.json";
    std::ofstream(big) << R"({"splashWait": 3})";
    std::filesystem::resize_file(big, kMaxSettingsFileBytes + 1);
    EXPECT_EQ(loadSettingsFile(big).error,
              big.string() +
                  ": cannot read the settings file: it is larger than 1 MiB, far more than settings take");
    // Exactly at the limit, which is still allowed. JSON permits spaces after the value, so the
    // padding leaves the text valid.
    std::string padded = R"({"splashWait": 3})";
    padded.resize(kMaxSettingsFileBytes, ' ');
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before it is loaded.
    std::ofstream(big, std::ios::trunc) << padded;
    const LoadedSettings justSmallEnough = loadSettingsFile(big);
    ASSERT_TRUE(justSmallEnough.settings.has_value()) << justSmallEnough.error;
    EXPECT_FLOAT_EQ(justSmallEnough.settings->app.splashWait, 3.0f);
    std::filesystem::remove_all(dir);
}

TEST(SettingsFileTest, AFileThatCannotBeReadIsAnErrorNamingIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("matinee-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const LoadedSettings missing = loadSettingsFile(dir / "missing.json");
    EXPECT_FALSE(missing.settings.has_value());
    EXPECT_THAT(missing.error, HasSubstr("missing.json"));
    EXPECT_THAT(missing.error, HasSubstr("No such file"));
    // A folder exists and can be named, but gets its own message rather than the missing file's.
    EXPECT_THAT(loadSettingsFile(dir).error, HasSubstr("folder"));

    // The same folder with a proper file in it loads, so the failures above are due to the paths
    // and not to the folder.
    std::ofstream(dir / "good.json") << R"({"splashWait": 3})";
    const LoadedSettings good = loadSettingsFile(dir / "good.json");
    ASSERT_TRUE(good.settings.has_value()) << good.error;
    EXPECT_FLOAT_EQ(good.settings->app.splashWait, 3.0f);
    std::filesystem::remove_all(dir);
}

TEST(SettingsFileTest, TheUserFileFollowsTheXdgRules) {
    // The first argument is the XDG configuration folder and wins over the home folder when it is
    // an absolute path.
    EXPECT_EQ(userSettingsPath("/x/conf", "/home/u"), std::filesystem::path("/x/conf/matinee/settings.json"));
    EXPECT_EQ(userSettingsPath(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.config/matinee/settings.json"));
    // A relative configuration folder is ignored, as the XDG rules ask, and an empty one counts as
    // unset; both fall back to .config in the home folder.
    EXPECT_EQ(userSettingsPath("relative/conf", "/home/u"),
              std::filesystem::path("/home/u/.config/matinee/settings.json"));
    EXPECT_EQ(userSettingsPath("", "/home/u"),
              std::filesystem::path("/home/u/.config/matinee/settings.json"));
    // With neither folder there is nowhere to look, which gives no path rather than a relative
    // one. An empty home counts as none.
    EXPECT_FALSE(userSettingsPath(nullptr, nullptr).has_value());
    EXPECT_FALSE(userSettingsPath(nullptr, "").has_value());
}

} // namespace
} // namespace app::desktop
