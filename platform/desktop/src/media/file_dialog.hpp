#pragma once

#include "media/file_types.hpp"

#include "platform/pickers.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace platform {
class MainThreadQueue;
}

namespace platform::desktop {
struct ProcessResult;
}

namespace platform::desktop::media {

enum class DialogProgram { Zenity, Kdialog };

/// What one dialog asks for. The first filter is the one shown first.
struct DialogRequest {
    std::string title;
    std::vector<DialogFilter> filters;
    /// Folder the dialog opens in; empty for the program's own choice (zenity) or $HOME (kdialog).
    std::string startDirectory{};
};

/// zenity's separator between paths: RECORD SEPARATOR, a control character no file chooser puts in a name
/// it shows, unlike '|' or a newline, which may be in a file name.
inline constexpr std::string_view kZenitySeparator = "\x1e";

/// The argument vector that opens `program` for several existing files, argv[0] included. Every value
/// travels in its own argument or after '=', so a title or folder never reads as an option.
std::vector<std::string> dialogArguments(DialogProgram program, const DialogRequest& request);

/// The paths a dialog printed, in order. zenity prints kZenitySeparator between them, kdialog a newline;
/// both end with a newline. A piece that is not an absolute path is the rest of the previous path when
/// that whole name exists on disk (a name holding the separator), and is otherwise dropped and counted
/// in `unreadable` (zenity prints "(null)" for a name that is not UTF-8).
struct DialogPaths {
    std::vector<std::string> paths;
    int unreadable = 0;
};
DialogPaths parseDialogOutput(DialogProgram program, std::string_view output,
                              const std::function<bool(const std::string&)>& exists);

/// The message for a desktop without any dialog program.
inline constexpr std::string_view kNoDialogMessage =
    "No file dialog found: install zenity, or start matinee with --videos FILE...";

/// One file dialog at a time, spawned with an argument vector and read on the process's watcher
/// thread; the paths are delivered through the MainThreadQueue, never inside open(). Main thread only.
class FileDialog {
public:
    struct Options {
        /// The value of XDG_CURRENT_DESKTOP; none reads the environment at each open.
        std::optional<std::string> desktop{};
    };

    /// `queue` must outlive the dialog and every pick it delivers; so must `log` (null: no lines).
    FileDialog(MainThreadQueue& queue, engine::Log* log, Options options);
    /// A dialog still open is closed; its pick is delivered as none through the queue.
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    /// Opens the dialog, or delivers none when one is already open or no dialog program is found
    /// (lastError() then says so).
    void open(const DialogRequest& request, PathsHandler handler);
    /// Delivers `paths` as a pick without a dialog.
    void answer(PickedPaths paths, PathsHandler handler);

    bool isOpen() const;
    /// Why the last pick had no dialog or the dialog failed; empty after a pick that worked or was
    /// cancelled.
    const std::string& lastError() const;

private:
    struct State;
    static void closed(const std::weak_ptr<State>& state, const PathsHandler& handler, DialogProgram program,
                       const ProcessResult& result);

    MainThreadQueue& m_queue;
    Options m_options;
    std::shared_ptr<State> m_state;
};

} // namespace platform::desktop::media
