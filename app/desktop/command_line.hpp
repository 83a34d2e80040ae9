#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app::desktop {

inline constexpr const char* kVersionLine = "matinee 0.1.0";

/// A screenshot to write after the first frame at or past `seconds` of app time.
struct ScreenshotRequest {
    double seconds = 0.0;
    std::string path;

    friend bool operator==(const ScreenshotRequest&, const ScreenshotRequest&) = default;
};

/// The head's starting turn, degrees: yaw right and pitch up positive.
struct HeadTurn {
    float yaw = 0.0f;
    float pitch = 0.0f;

    friend bool operator==(const HeadTurn&, const HeadTurn&) = default;
};

/// What the command line asked for. Options not given keep these defaults.
struct CommandLine {
    std::optional<std::string> configFile;
    /// The landscape window; portrait is its transpose.
    int windowWidth = 1280;
    int windowHeight = 720;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<std::string> scene;
    std::optional<HeadTurn> head;
    std::optional<double> quitAfter;
    /// Answers for the pickers; none when the option was not given.
    std::optional<std::vector<std::string>> videos;
    std::optional<std::vector<std::string>> subtitles;
    /// The arguments that are no option nor an option's value: films and subtitle files, in order,
    /// told apart later by their content (see file_arguments.hpp).
    std::vector<std::string> files;
    /// --sim-media: simulated videos showing a test pattern instead of libmpv, and no file dialogs.
    bool simMedia = false;
    /// --lights-up: the house lights stay up when the viewer sits down.
    bool lightsUp = false;
    bool help = false;
    bool version = false;
};

/// A parsed command line, or the reason it is wrong (one line, naming the option).
struct ParsedCommandLine {
    std::optional<CommandLine> options;
    std::string error;
};

/// Reads the arguments after the program name, left to right. Options take their values as separate
/// arguments; --videos and --subtitles take every following argument up to the next one that starts
/// with "--" (at least one). --screenshot-after may be repeated; other options given twice keep the
/// last value, lists add up. Any other argument not starting with '-', and every argument after a
/// "--", is a file for `files` (not empty). Seconds are finite and not negative; sizes are WxH (or
/// WXH) with whole numbers from 1 to kMaxWindowSide; seconds go up to kMaxSeconds, the head's yaw lies
/// within ±kMaxYaw and its pitch within -90 to 90. Pure.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

inline constexpr int kMaxWindowSide = 16384;
/// A week of app time: the clock counts in single precision, whose steps are already a sixteenth of a
/// second there.
inline constexpr double kMaxSeconds = 7.0 * 24.0 * 3600.0;
/// Ten turns either way.
inline constexpr double kMaxYaw = 3600.0;

/// The usage text, for --help (stdout) and after an error (stderr). Starts with "usage: matinee".
std::string usage();

} // namespace app::desktop
