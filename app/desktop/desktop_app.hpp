#pragma once

#include "desktop/command_line.hpp"
#include "desktop/settings_file.hpp"

namespace app::desktop {

/// The desktop program after its command line and settings are read: opens the window, builds the
/// app on the desktop services and runs frames until the window closes or the run's schedule ends.
/// Each frame: events to input, the display's turn, results due, one engine step (the real elapsed
/// time, at most 0.1 s), the test pattern into playing videos, the picture (in stereo while the VR
/// runtime runs), the screenshots due, the swap, then a sleep to the frame cap. Prints "scene NAME"
/// on every scene change, "screenshot PATH scene=NAME" for every screenshot and one "stats ..." line
/// at the end on stdout; the engine's log goes to stderr. Returns the exit status: 0, 1 when the
/// window, the font or a screenshot failed, 2 for an unknown scene. Main thread only; once per process.
int runDesktopApp(const CommandLine& commandLine, const DesktopSettings& settings);

} // namespace app::desktop
