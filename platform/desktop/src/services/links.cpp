// Links handed to the desktop through xdg-open, spawned without a shell.
// Limitations: the outcome is only logged; the app is not told. Depends on the process spawner and the
// main-thread queue.
#include "platform/desktop/links.hpp"

#include "platform/desktop/process.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace platform::desktop {

namespace {

// Turns a link into one run of the configured opener program and logs it if that goes wrong.
// openLink refuses unusable input, passes the link through desktopLink, starts the process and
// keeps it in the shared State. When the process ends, its exit callback posts a task to the
// main-thread queue, and that task reports the outcome and sweeps finished processes away. The
// task holds the State weakly, so an exit that arrives after the opener is gone is dropped without
// a log line.
constexpr std::string_view kStoreScheme = "market://";
constexpr std::string_view kStoreDetails = "details?";
constexpr std::string_view kStoreWebDetails = "https://play.google.com/store/apps/details?";
// Enough of xdg-open's complaint for a log line.
constexpr std::size_t kKeptStderr = 4096;

// The casts matter: std::tolower is undefined for a negative char, which a non-ASCII byte in a
// link can be.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string firstLine(const std::string& text) {
    // Without a newline, find gives npos and substr then returns the whole text.
    const std::size_t end = text.find('\n');
    return text.substr(0, end);
}

} // namespace

std::string desktopLink(std::string_view link, bool storeLinksToWeb) {
    if (storeLinksToWeb && startsWithNoCase(link, kStoreScheme)) {
        const std::string_view rest = link.substr(kStoreScheme.size());
        if (rest.compare(0, kStoreDetails.size(), kStoreDetails) == 0)
            return std::string(kStoreWebDetails) + std::string(rest.substr(kStoreDetails.size()));
    }
    return std::string(link);
}

// Members are destroyed in reverse order, so the processes go first, while the reporter and
// options still exist.
struct XdgLinkOpener::State {
    MainThreadQueue& queue;
    Reporter reporter;
    LinkOptions options;
    std::vector<std::unique_ptr<Process>> processes;

    void report(const std::string& text) {
        if (reporter)
            reporter(engine::LogLevel::Error, text);
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }

    // Silent on exit status 0 and on outcomes other than Exited and Signalled. Status 3 with "no
    // handler" as the first captured line ends the message in "(exit status 3: no handler)".
    void reportEnd(const std::string& link, const ProcessResult& result) {
        const std::string what = "links: " + options.program + " could not open \"" + link + "\"";
        if (result.outcome == ProcessResult::Outcome::Exited && result.exitCode != 0) {
            const std::string said = firstLine(result.err);
            report(what + " (exit status " + std::to_string(result.exitCode) +
                   (said.empty() ? "" : ": " + said) + ")");
        } else if (result.outcome == ProcessResult::Outcome::Signalled) {
            report(what + " (killed by signal " + std::to_string(result.signal) + ")");
        }
    }

    // Main thread: the watcher of a finished process has nothing left to do, so this joins at once.
    void sweep() {
        std::erase_if(processes, [](const std::unique_ptr<Process>& p) { return p->finished(); });
    }
};

XdgLinkOpener::XdgLinkOpener(MainThreadQueue& queue, Reporter reporter, LinkOptions options)
    : m_state(std::make_shared<State>(State{queue, std::move(reporter), std::move(options), {}})) {}

XdgLinkOpener::~XdgLinkOpener() = default;

void XdgLinkOpener::openLink(std::string_view link) {
    State& state = *m_state;
    state.sweep();
    if (link.empty()) {
        state.report("links: an empty link was not opened");
        return;
    }
    // Program arguments are C strings, so the opener would see the link cut off at the NUL.
    if (link.find('\0') != std::string_view::npos) {
        state.report("links: a link holding a NUL byte was not opened");
        return;
    }
    const std::string target = desktopLink(link, state.options.storeLinksToWeb);

    ProcessOptions options;
    options.stdoutMode = ProcessStream::Discard;
    options.stderrMode = ProcessStream::Capture;
    options.maxCapture = kKeptStderr;
    // On the watcher thread: only the queue is touched there (it outlives the opener), never the state,
    // whose last owner must not be a watcher that its own destruction would have to join.
    options.onExit = [queue = &state.queue, weak = std::weak_ptr<State>(m_state),
                      target](const ProcessResult& result) {
        queue->post([weak, target, result] {
            if (auto state = weak.lock()) {
                state->reportEnd(target, result);
                state->sweep();
            }
        });
    };
    // The link is a single element of the argument list, so spaces or quotes in it need no
    // escaping.
    std::unique_ptr<Process> process = Process::start({state.options.program, target}, std::move(options));
    // A result that is already here and did not run means the start itself failed. reportEnd says
    // nothing about such outcomes, so they are logged here and the process is not kept.
    if (const ProcessResult* result = process->result(); result != nullptr && !result->ran()) {
        if (result->outcome == ProcessResult::Outcome::NotFound)
            state.report("links: cannot open \"" + target + "\": " + state.options.program +
                         " is not installed (it comes with xdg-utils)");
        else
            state.report("links: cannot open \"" + target + "\": " + state.options.program +
                         " did not start (" + result->error + ")");
        return;
    }
    // Owned here until a sweep finds it finished, either after its exit or at the next openLink.
    state.processes.push_back(std::move(process));
}

// Finished processes can linger in the list until a sweep, so its size alone would count too many.
std::size_t XdgLinkOpener::running() const {
    return static_cast<std::size_t>(std::count_if(m_state->processes.begin(), m_state->processes.end(),
                                                  [](const auto& p) { return !p->finished(); }));
}

// Blocks on each process in turn but removes none; the list shrinks only in sweep.
void XdgLinkOpener::waitForAll() {
    for (const auto& process : m_state->processes)
        process->wait();
}

} // namespace platform::desktop
