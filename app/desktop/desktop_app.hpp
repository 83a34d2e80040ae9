#pragma once

#include "desktop/command_line.hpp"
#include "desktop/settings_file.hpp"

namespace app::desktop {

/// The desktop program after its command line and settings are read: opens the key-value store, the
/// window, builds the app on the desktop services (real media unless --sim-media) and runs frames until
/// the window closes or the run's schedule ends. Each frame: events to input, the display's turn, the
/// services' results due, one engine step (the real elapsed time, at most 0.1 s), sounds and simulated
/// pictures, the picture (in stereo while the VR runtime runs), the screenshots due, the swap, the
/// run's milestones (RunMilestones) into the log, then a sleep to the frame cap. Prints "scene NAME" on
/// every scene change, "screenshot PATH scene=NAME" for every screenshot and one "stats ..." line at the
/// end on stdout; the engine's log goes to stderr. Returns the exit status: 0, 1 when the window, the
/// font or a screenshot failed, 2 for an unknown scene. Main thread only; once per process.
int runDesktopApp(const CommandLine& commandLine, const DesktopSettings& settings);

} // namespace app::desktop
