#pragma once

#include <string>
#include <string_view>

namespace app::desktop {

/// A log line's text made safe for a terminal and for a reader of the log: control characters (a
/// line feed in a file name, an escape sequence) are written as \n, \r, \t or \xNN, and a backslash
/// as \\, so that every line written is one line and means what it says. Other bytes pass as they are.
std::string escapeLogText(std::string_view text);

} // namespace app::desktop
