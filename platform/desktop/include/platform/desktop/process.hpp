#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::desktop {

/// How a spawned program ended, and what it wrote.
struct ProcessResult {
    enum class Outcome {
        /// Ran and exited; `exitCode` holds its status.
        Exited,
        /// Killed by `signal`.
        Signalled,
        /// No such program on PATH (or at the path given): nothing ran.
        NotFound,
        /// The program exists but could not be started (not executable, out of resources): nothing ran.
        SpawnFailed,
    };

    Outcome outcome = Outcome::SpawnFailed;
    int exitCode = -1;
    int signal = 0;
    /// Captured output, byte for byte; empty for a stream that was not captured.
    std::string out;
    std::string err;
    /// True when a stream wrote more than ProcessOptions::maxCapture and the rest was dropped.
    bool truncated = false;
    /// Why nothing ran (NotFound, SpawnFailed); empty otherwise.
    std::string error;

    /// Exited with status 0.
    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
    /// The program ran (exited or was killed), as opposed to never starting.
    bool ran() const { return outcome == Outcome::Exited || outcome == Outcome::Signalled; }
};

/// What becomes of a child's output stream.
enum class ProcessStream { Capture, Inherit, Discard };

struct ProcessOptions {
    ProcessStream stdoutMode = ProcessStream::Capture;
    ProcessStream stderrMode = ProcessStream::Capture;
    /// Bytes kept per captured stream; the rest is read and dropped, so the child never stalls on a full
    /// pipe.
    std::size_t maxCapture = std::size_t{16} << 20;
    /// "NAME=VALUE" entries set in the child's environment on top of this process's own; "NAME" alone
    /// removes the variable. The program itself is still searched on this process's PATH.
    std::vector<std::string> environment{};
    /// Runs once on the watcher thread when a started program has ended, before finished() turns true.
    /// Not called when the program never started (check result() right after start()). Keep it short:
    /// post the result to the main thread.
    std::function<void(const ProcessResult&)> onExit{};
};

/// A program started from an argument vector with posix_spawnp: no shell ever reads the arguments, so
/// spaces, quotes, ';', '$(...)' and a leading '-' reach the program unchanged. argv[0] is searched on
/// PATH unless it holds a '/'. The child gets /dev/null for stdin, default signal handling, and no file
/// descriptor of ours besides its three streams.
///
/// A watcher thread per process reads the captured streams and reaps the child, so nothing here blocks
/// the caller: poll finished() each frame, or have onExit post the result. The watcher stops at the
/// child's exit even when a grandchild it left behind still holds the pipes open (xdg-open and the
/// browser it launches): output written after that is not captured.
///
/// Destroying a Process whose program still runs sends it SIGTERM, then SIGKILL if it has not gone within
/// a second, and joins the watcher. Methods may be called from any thread; result() only after
/// finished() (or wait()) says the result is there. Linux only (pidfd, closefrom).
class Process {
public:
    /// Starts argv[0] with `argv`. Never null: when the program cannot start, the process is finished at
    /// once with outcome NotFound or SpawnFailed (and onExit is not called). An empty argv is SpawnFailed.
    static std::unique_ptr<Process> start(const std::vector<std::string>& argv, ProcessOptions options = {});
    /// start(), then wait(): for tools and tests, never on the main thread of a running app.
    static ProcessResult run(const std::vector<std::string>& argv, ProcessOptions options = {});

    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    /// True once the result is there (the program ended, or never started). Never blocks.
    bool finished() const { return m_finished.load(std::memory_order_acquire); }
    /// The result; null until finished().
    const ProcessResult* result() const { return finished() ? &m_result : nullptr; }
    /// Blocks until finished().
    const ProcessResult& wait();
    /// Sends `signal` (SIGTERM by default) if the program still runs; false when it has already ended.
    bool kill(int signal = SIGTERM);
    /// The child's process id, or -1 when it never started.
    pid_t pid() const { return m_pid; }

private:
    Process() = default;
    void watch(int outFd, int errFd, int pidFd);
    // True once the child is reaped; `block` waits for it.
    bool reap(bool block);
    void finish();

    pid_t m_pid = -1;
    ProcessOptions m_options;
    ProcessResult m_result;
    std::atomic<bool> m_finished{false};
    // Guards the pid against reuse: a signal is only sent before the child is reaped.
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_reaped = false;
    std::thread m_watcher;
};

} // namespace platform::desktop
