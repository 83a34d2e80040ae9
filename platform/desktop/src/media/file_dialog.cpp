// The desktop's file dialog: zenity, or kdialog on KDE, spawned with an argument vector; its output
// read on the process's watcher thread and delivered through the main-thread queue.
// Limitations: zenity cannot pass on a name that is not UTF-8 (such a pick is dropped and logged), and
// a name ending in a newline loses it.
#include "media/file_dialog.hpp"

#include "engine/log.hpp"
#include "platform/desktop/process.hpp"
#include "platform/main_thread.hpp"

#include <cstdlib>
#include <fmt/format.h>
#include <unistd.h>
#include <utility>

namespace platform::desktop::media {

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

// The filter syntaxes split on '|' (both) and newlines (kdialog); our labels never need either.
std::string plainLabel(std::string label) {
    for (char& c : label)
        if (c == '|' || c == '\n')
            c = '/';
    return label;
}

bool onKde(const std::optional<std::string>& desktop) {
    std::string value;
    if (desktop)
        value = *desktop;
    else if (const char* env = std::getenv("XDG_CURRENT_DESKTOP"))
        value = env;
    // A colon-separated list, most specific first ("KDE", "ubuntu:GNOME").
    std::size_t at = 0;
    while (at <= value.size()) {
        const std::size_t end = std::min(value.find(':', at), value.size());
        if (value.compare(at, end - at, "KDE") == 0)
            return true;
        at = end + 1;
    }
    return false;
}

std::string kdialogStart(const std::string& requested) {
    if (!requested.empty() && requested.front() == '/')
        return requested;
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "/";
}

// The last line a program wrote, which is where dialogs put the reason they failed; kept short.
std::string lastLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    const std::size_t start = text.find_last_of('\n');
    if (start != std::string_view::npos)
        text.remove_prefix(start + 1);
    return std::string(text.substr(0, 300));
}

const char* programName(DialogProgram program) {
    return program == DialogProgram::Zenity ? "zenity" : "kdialog";
}

} // namespace

std::vector<std::string> dialogArguments(DialogProgram program, const DialogRequest& request) {
    std::vector<std::string> argv;
    if (program == DialogProgram::Zenity) {
        argv = {"zenity", "--file-selection", "--multiple", "--separator=" + std::string(kZenitySeparator),
                "--title=" + request.title};
        if (!request.startDirectory.empty())
            argv.push_back("--filename=" + request.startDirectory + "/");
        for (const DialogFilter& filter : request.filters)
            if (!filter.patterns.empty())
                argv.push_back("--file-filter=" + plainLabel(filter.label) + " | " +
                               joined(filter.patterns, " "));
        return argv;
    }
    std::vector<std::string> filters;
    for (const DialogFilter& filter : request.filters)
        if (!filter.patterns.empty())
            filters.push_back(joined(filter.patterns, " ") + "|" + plainLabel(filter.label));
    argv = {"kdialog",           "--title=" + request.title, "--multiple",
            "--separate-output", "--getopenfilename",        kdialogStart(request.startDirectory)};
    if (!filters.empty())
        argv.push_back(joined(filters, "\n"));
    return argv;
}

DialogPaths parseDialogOutput(DialogProgram program, std::string_view output,
                              const std::function<bool(const std::string&)>& exists) {
    const std::string_view separator = program == DialogProgram::Zenity ? kZenitySeparator : "\n";
    if (!output.empty() && output.back() == '\n')
        output.remove_suffix(1);
    DialogPaths result;
    if (output.empty())
        return result;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = output.find(separator, at);
        const std::string piece(output.substr(at, end == std::string_view::npos ? end : end - at));
        if (!piece.empty() && piece.front() == '/') {
            result.paths.push_back(piece);
        } else if (!result.paths.empty() && exists(result.paths.back() + std::string(separator) + piece)) {
            result.paths.back() += std::string(separator) + piece;
        } else {
            ++result.unreadable;
        }
        if (end == std::string_view::npos)
            break;
        at = end + separator.size();
    }
    return result;
}

struct FileDialog::State {
    engine::Log* log = nullptr;
    std::unique_ptr<Process> process;
    std::string lastError;
    bool open = false;
};

FileDialog::FileDialog(MainThreadQueue& queue, engine::Log* log, Options options)
    : m_queue(queue), m_options(std::move(options)), m_state(std::make_shared<State>()) {
    m_state->log = log;
}

FileDialog::~FileDialog() {
    // Ends the program; its exit still posts the pick, which finds the state gone and delivers none.
    m_state->process.reset();
}

bool FileDialog::isOpen() const {
    return m_state->open;
}

const std::string& FileDialog::lastError() const {
    return m_state->lastError;
}

void FileDialog::answer(PickedPaths paths, PathsHandler handler) {
    m_state->lastError.clear();
    m_queue.post([handler = std::move(handler), paths = std::move(paths)]() mutable {
        if (handler)
            handler(std::move(paths));
    });
}

// Main thread, through the queue: the dialog has exited.
void FileDialog::closed(const std::weak_ptr<State>& weak, const PathsHandler& handler, DialogProgram program,
                        const ProcessResult& result) {
    PickedPaths paths;
    std::string error;
    int unreadable = 0;
    if (result.succeeded()) {
        DialogPaths parsed = parseDialogOutput(
            program, result.out, [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; });
        paths = std::move(parsed.paths);
        unreadable = parsed.unreadable;
    } else if (!(result.outcome == ProcessResult::Outcome::Exited && result.exitCode == 1)) {
        // 1 is the cancel button, Escape or the window closed; anything else is a failure.
        error = result.outcome == ProcessResult::Outcome::Signalled
                    ? fmt::format("The file dialog was stopped (signal {})", result.signal)
                    : fmt::format("The file dialog failed (exit status {})", result.exitCode);
    }
    if (std::shared_ptr<State> state = weak.lock()) {
        state->open = false;
        state->process.reset();
        state->lastError = error;
        if (state->log != nullptr && !error.empty())
            state->log->error(fmt::format("{}: {}", error, lastLine(result.err)));
        if (state->log != nullptr && unreadable > 0)
            state->log->error(fmt::format("{} of the chosen files could not be passed on by {} (a name that "
                                          "is not UTF-8?)",
                                          unreadable, programName(program)));
    }
    if (handler)
        handler(std::move(paths));
}

void FileDialog::open(const DialogRequest& request, PathsHandler handler) {
    State& state = *m_state;
    if (state.open) {
        if (state.log != nullptr)
            state.log->info("A file dialog is already open: this pick gets none");
        m_queue.post([handler = std::move(handler)] {
            if (handler)
                handler(std::nullopt);
        });
        return;
    }

    // Shared, so that the watcher thread copies only a pointer and the handler itself stays on the
    // main thread.
    auto shared = std::make_shared<PathsHandler>(std::move(handler));
    const std::weak_ptr<State> weak = m_state;
    const DialogProgram order[2] = {
        onKde(m_options.desktop) ? DialogProgram::Kdialog : DialogProgram::Zenity,
        onKde(m_options.desktop) ? DialogProgram::Zenity : DialogProgram::Kdialog,
    };
    std::string failure = std::string(kNoDialogMessage);
    for (const DialogProgram program : order) {
        MainThreadQueue* queue = &m_queue;
        ProcessOptions options{.onExit = [queue, weak, shared, program](const ProcessResult& result) {
            queue->post([weak, shared, program, result] { closed(weak, *shared, program, result); });
        }};
        std::unique_ptr<Process> process =
            Process::start(dialogArguments(program, request), std::move(options));
        // A quick program may have ended already: only a pid tells that it started.
        if (process->pid() > 0) {
            state.process = std::move(process);
            state.open = true;
            state.lastError.clear();
            return;
        }
        if (process->result()->outcome != ProcessResult::Outcome::NotFound) {
            failure = fmt::format("The file dialog could not start: {}", process->result()->error);
            break;
        }
    }

    state.lastError = failure;
    if (state.log != nullptr)
        state.log->error(failure);
    m_queue.post([shared] {
        if (*shared)
            (*shared)(std::nullopt);
    });
}

} // namespace platform::desktop::media
