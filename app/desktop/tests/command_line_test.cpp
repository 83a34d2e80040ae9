/*
 * Pins down the command line's grammar: the defaults, the accepted forms and the values they
 * yield, how repeated options combine, where file lists end, and the wording of errors. Argument
 * lists go straight to parseCommandLine, without a process or a window. Lists that should be
 * accepted pass through one helper that reports a refusal, while the rejection table looks at the
 * raw result to read its error. In both tables a trace prints the row's arguments, so that a
 * failure tells which row it came from.
 */
#include "desktop/command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace app::desktop {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Args = std::vector<std::string>;

// Parses arguments that should be accepted. A refusal is recorded as a failure with the parser's
// message, and the defaults are returned, so that the test goes on without reading an empty
// optional.
CommandLine parsed(const Args& args) {
    const ParsedCommandLine result = parseCommandLine(args);
    EXPECT_TRUE(result.options.has_value()) << result.error;
    return result.options.value_or(CommandLine{});
}

TEST(CommandLineTest, NothingGivenIsTheDefaults) {
    const CommandLine cl = parsed({});
    EXPECT_FALSE(cl.configFile);
    EXPECT_EQ(cl.windowWidth, 1280);
    EXPECT_EQ(cl.windowHeight, 720);
    EXPECT_TRUE(cl.screenshots.empty());
    EXPECT_FALSE(cl.scene);
    EXPECT_FALSE(cl.head);
    // Empty and not 0: a quit time of 0 is a valid request, as the next test shows, and has to be
    // told apart from none.
    EXPECT_FALSE(cl.quitAfter);
    EXPECT_FALSE(cl.videos);
    EXPECT_FALSE(cl.subtitles);
    EXPECT_FALSE(cl.simMedia);
    EXPECT_FALSE(cl.lightsUp);
    EXPECT_FALSE(cl.help);
    EXPECT_FALSE(cl.version);
}

// Each row checks just the fields its arguments are about. The sizes show that a capital X
// separates as well, that 16384 is still accepted for a side, and that leading zeros do not mean
// octal: 0640 is 640, not 416. A scene given twice keeps the last name.
TEST(CommandLineTest, EveryOptionReadsItsValues) {
    struct Case {
        Args args;
        std::function<void(const CommandLine&)> check;
    } cases[] = {
        {{"--config", "/etc/m.json"}, [](const CommandLine& c) { EXPECT_EQ(c.configFile, "/etc/m.json"); }},
        {{"--windowed", "800x600"},
         [](const CommandLine& c) {
             EXPECT_EQ(c.windowWidth, 800);
             EXPECT_EQ(c.windowHeight, 600);
         }},
        {{"--windowed", "640X360"}, [](const CommandLine& c) { EXPECT_EQ(c.windowHeight, 360); }},
        {{"--windowed", "1x16384"}, [](const CommandLine& c) { EXPECT_EQ(c.windowHeight, 16384); }},
        {{"--windowed", "0640x0360"}, [](const CommandLine& c) { EXPECT_EQ(c.windowWidth, 640); }},
        {{"--scene", "ClassicHall"}, [](const CommandLine& c) { EXPECT_EQ(c.scene, "ClassicHall"); }},
        {{"--head", "-30", "12.5"},
         [](const CommandLine& c) {
             // A leading minus does not make an option of it: -30 is read as the yaw.
             EXPECT_EQ(c.head, (HeadTurn{-30.0f, 12.5f}));
         }},
        {{"--head", "400", "-90"},
         [](const CommandLine& c) {
             // Yaw may pass a full turn and is kept as typed, not wrapped to 40. The pitch sits
             // exactly on its limit, which is accepted.
             EXPECT_EQ(c.head, (HeadTurn{400.0f, -90.0f}));
         }},
        {{"--quit-after", "0"}, [](const CommandLine& c) { EXPECT_EQ(c.quitAfter, 0.0); }},
        {{"--quit-after", "2.5"}, [](const CommandLine& c) { EXPECT_EQ(c.quitAfter, 2.5); }},
        {{"--quit-after", "1e1"}, [](const CommandLine& c) { EXPECT_EQ(c.quitAfter, 10.0); }},
        {{"--quit-after", "604800"}, [](const CommandLine& c) { EXPECT_EQ(c.quitAfter, 604800.0); }},
        {{"--head", "-3600", "0"},
         [](const CommandLine& c) {
             // The yaw limit itself, ten turns of 360 degrees, is accepted; the rejection table
             // tries -3600.5.
             EXPECT_EQ(c.head, (HeadTurn{-3600.0f, 0.0f}));
         }},
        {{"--help"}, [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
        {{"--lights-up"}, [](const CommandLine& c) { EXPECT_TRUE(c.lightsUp); }},
        {{"--version"}, [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
        {{"--videos", "a.webm", "--sim-media"},
         [](const CommandLine& c) {
             EXPECT_TRUE(c.simMedia);
             EXPECT_EQ(c.videos, (std::vector<std::string>{"a.webm"})) << "an option ends the list";
         }},
        {{"--scene", "A", "--scene", "B"}, [](const CommandLine& c) { EXPECT_EQ(c.scene, "B"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Two checks in one: the helper fails the row if the arguments are refused, then the row's
        // own check reads the values.
        c.check(parsed(c.args));
    }
}

TEST(CommandLineTest, ScreenshotsRepeatInTheOrderGiven) {
    const CommandLine cl = parsed(
        {"--screenshot-after", "2", "/tmp/b.png", "--quit-after", "9", "--screenshot-after", "0.5", "a.png"});
    // The later time comes first, as typed: the parser does not sort. RunSchedule puts the
    // requests in order of time.
    EXPECT_EQ(cl.screenshots, (std::vector<ScreenshotRequest>{{2.0, "/tmp/b.png"}, {0.5, "a.png"}}));
    EXPECT_EQ(cl.quitAfter, 9.0);
}

TEST(CommandLineTest, FileListsEndAtTheNextOptionAndAddUp) {
    const CommandLine cl = parsed({"--videos", "a.mp4", "b c.mkv", "-dash.webm", "--subtitles", "a.srt",
                                   "--scene", "MovieSelection", "--videos", "d.mp4"});
    // A single dash does not end a list, so -dash.webm is a file. A second --videos adds to the
    // first, unlike a second --scene, which replaces it.
    EXPECT_EQ(cl.videos, (std::vector<std::string>{"a.mp4", "b c.mkv", "-dash.webm", "d.mp4"}));
    EXPECT_EQ(cl.subtitles, (std::vector<std::string>{"a.srt"}));
    EXPECT_EQ(cl.scene, "MovieSelection");
    // At the very end too.
    EXPECT_EQ(parsed({"--subtitles", "x.srt", "y.vtt"}).subtitles,
              (std::vector<std::string>{"x.srt", "y.vtt"}));
}

TEST(CommandLineTest, BadArgumentsAreRejectedNamingTheOption) {
    // Limits are tried just past their edge: 16385 for a side, 90.5 for the pitch, 604800.5 for
    // the seconds. 1e300 is a finite double and gets the message about the range, whereas 1e400
    // overflows a double and is told as not a number. An option's missing value is noticed at the
    // end of the arguments and also when another option follows.
    struct Case {
        Args args;
        // A part of the expected message is enough, so a row can leave out the wording it does not
        // care about.
        const char* error;
    } cases[] = {
        {{"--no-such-option"}, "unknown option --no-such-option"},
        {{"-v"}, "unexpected argument '-v'"},
        {{"--config"}, "--config needs FILE"},
        {{"--config", "--scene", "X"}, "--config needs FILE"},
        {{"--config", ""}, "--config needs a non-empty FILE"},
        {{"--windowed"}, "--windowed needs WxH"},
        {{"--windowed", "1280"}, "'1280' is not a size"},
        {{"--windowed", "x720"}, "'x720' is not a size"},
        {{"--windowed", "1280x"}, "'1280x' is not a size"},
        {{"--windowed", "0x720"}, "'0x720' is not a size"},
        {{"--windowed", "-5x3"}, "'-5x3' is not a size"},
        {{"--windowed", "16385x720"}, "is not a size"},
        {{"--windowed", "1280x720x3"}, "is not a size"},
        {{"--windowed", " 1280x720"}, "is not a size"},
        {{"--windowed", "12.5x720"}, "is not a size"},
        {{"--windowed", "1280*720"}, "is not a size"},
        {{"--screenshot-after"}, "--screenshot-after needs SECONDS"},
        {{"--screenshot-after", "1"}, "--screenshot-after needs a PATH"},
        {{"--screenshot-after", "1", "--quit-after", "2"}, "--screenshot-after needs a PATH"},
        {{"--screenshot-after", "soon", "x.png"}, "'soon' is not a number of seconds"},
        {{"--screenshot-after", "-1", "x.png"}, "'-1' is not a number of seconds"},
        {{"--screenshot-after", "nan", "x.png"}, "'nan' is not a number of seconds"},
        {{"--screenshot-after", "inf", "x.png"}, "'inf' is not a number of seconds"},
        {{"--screenshot-after", "1s", "x.png"}, "'1s' is not a number of seconds"},
        {{"--quit-after"}, "--quit-after needs SECONDS"},
        {{"--quit-after", ""}, "'' is not a number of seconds"},
        {{"--quit-after", "+3"}, "'+3' is not a number of seconds"},
        {{"--scene"}, "--scene needs NAME"},
        {{"--head"}, "--head needs YAW"},
        {{"--head", "10"}, "--head needs PITCH"},
        {{"--head", "left", "0"}, "'left' is not a number of degrees"},
        {{"--head", "0", "91"}, "pitch 91 is beyond"},
        {{"--head", "0", "-90.5"}, "pitch -90.5 is beyond"},
        // Finite but absurd: accepted once, and the view stayed black.
        {{"--head", "1e300", "0"}, "--head: yaw 1e300 is beyond ten turns either way (-3600 to 3600)"},
        {{"--head", "-3600.5", "0"}, "--head: yaw -3600.5 is beyond"},
        {{"--head", "0", "1e300"}, "--head: pitch 1e300 is beyond"},
        {{"--head", "1e400", "0"}, "--head: '1e400' is not a number of degrees"},
        {{"--quit-after", "1e300"}, "--quit-after: 1e300 seconds is beyond a week of app time (0 to 604800)"},
        {{"--quit-after", "604800.5"}, "--quit-after: 604800.5 seconds is beyond"},
        {{"--screenshot-after", "1e300", "x.png"}, "--screenshot-after: 1e300 seconds is beyond a week"},
        {{"--videos"}, "--videos needs at least one FILE"},
        {{"--videos", "--scene", "X"}, "--videos needs at least one FILE"},
        {{"--subtitles"}, "--subtitles needs at least one FILE"},
        {{"--videos", "a.mp4", ""}, "--videos: an empty FILE name"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedCommandLine result = parseCommandLine(c.args);
        // A refusal must leave no options at all, even when a good one came first: --help before
        // --bogus gives only the error.
        EXPECT_FALSE(result.options.has_value());
        EXPECT_THAT(result.error, HasSubstr(c.error));
    }
}

TEST(CommandLineTest, UsageNamesEveryOption) {
    const std::string text = usage();
    EXPECT_THAT(text, StartsWith("usage: matinee"));
    // Looks for the bare names, so the layout and the descriptions in the usage text can change
    // without touching this test.
    for (const char* option :
         {"--config", "--windowed", "--screenshot-after", "--scene", "--head", "--quit-after", "--videos",
          "--subtitles", "--sim-media", "--help", "--version"})
        EXPECT_THAT(text, HasSubstr(option));
}

} // namespace
} // namespace app::desktop
