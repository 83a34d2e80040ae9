// Programs spawned from an argument vector, their output read and their exit reaped on a watcher thread.
// Limitations: Linux only; stdin is always /dev/null. Depends on glibc 2.34+ (closefrom in spawn file
// actions) and, when the kernel has it, pidfd_open (else the watcher polls waitpid every 50 ms).
#include "platform/desktop/process.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform::desktop {

namespace {

using Outcome = ProcessResult::Outcome;

constexpr int kFallbackPollMs = 50;
constexpr auto kTermGrace = std::chrono::seconds(1);

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The parent's environment with `changes` applied: "NAME=VALUE" sets, "NAME" removes.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// RAII over the spawn attribute and file action objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Appends what can be read now; false once the stream has reached its end (or failed).
bool drain(int fd, std::string& into, std::size_t limit, bool& truncated) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = limit > into.size() ? limit - into.size() : 0;
            const std::size_t keep = std::min(room, static_cast<std::size_t>(n));
            into.append(buffer, keep);
            if (keep < static_cast<std::size_t>(n))
                truncated = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

} // namespace

std::unique_ptr<Process> Process::start(const std::vector<std::string>& argv, ProcessOptions options) {
    std::unique_ptr<Process> process(new Process());
    process->m_options = std::move(options);
    const ProcessOptions& opts = process->m_options;
    ProcessResult& result = process->m_result;

    auto fail = [&](Outcome outcome, std::string error) {
        result.outcome = outcome;
        result.error = std::move(error);
        process->m_reaped = true;
        process->m_finished.store(true, std::memory_order_release);
        return std::move(process);
    };
    if (argv.empty())
        return fail(Outcome::SpawnFailed, "empty argument vector");

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    auto closePipes = [&] {
        for (int* fd : {&outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1]})
            closeFd(*fd);
    };
    // Close-on-exec, so that a program another thread spawns meanwhile does not inherit our ends.
    if ((opts.stdoutMode == ProcessStream::Capture && ::pipe2(outPipe, O_CLOEXEC) != 0) ||
        (opts.stderrMode == ProcessStream::Capture && ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        const int error = errno;
        closePipes();
        return fail(Outcome::SpawnFailed, std::string("pipe: ") + std::strerror(error));
    }

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    auto route = [&](ProcessStream mode, int target, int writeEnd) {
        if (mode == ProcessStream::Capture)
            posix_spawn_file_actions_adddup2(&setup.actions, writeEnd, target);
        else if (mode == ProcessStream::Discard)
            posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", O_WRONLY, 0);
    };
    route(opts.stdoutMode, STDOUT_FILENO, outPipe[1]);
    route(opts.stderrMode, STDERR_FILENO, errPipe[1]);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    // An ignored SIGPIPE or a blocked signal of ours must not leak into the program.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args = argv;
    std::vector<char*> argPointers = pointers(args);
    std::vector<std::string> env;
    std::vector<char*> envPointers;
    if (!opts.environment.empty()) {
        env = mergedEnvironment(opts.environment);
        envPointers = pointers(env);
    }
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0].c_str(), &setup.actions, &setup.attr, argPointers.data(),
                                  envPointers.empty() ? environ : envPointers.data());
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    if (rc != 0) {
        closePipes();
        const Outcome outcome = rc == ENOENT || rc == ENOTDIR ? Outcome::NotFound : Outcome::SpawnFailed;
        return fail(outcome, argv[0] + ": " + std::strerror(rc));
    }

    process->m_pid = pid;
    for (int fd : {outPipe[0], errPipe[0]})
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage for C++.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    Process* raw = process.get();
    process->m_watcher =
        std::thread([raw, out = outPipe[0], err = errPipe[0], pidFd] { raw->watch(out, err, pidFd); });
    return process;
}

ProcessResult Process::run(const std::vector<std::string>& argv, ProcessOptions options) {
    std::unique_ptr<Process> process = start(argv, std::move(options));
    return process->wait();
}

void Process::watch(int outFd, int errFd, int pidFd) {
    const std::size_t limit = m_options.maxCapture;
    auto readAll = [&] {
        if (outFd >= 0 && !drain(outFd, m_result.out, limit, m_result.truncated))
            closeFd(outFd);
        if (errFd >= 0 && !drain(errFd, m_result.err, limit, m_result.truncated))
            closeFd(errFd);
    };
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        for (int fd : {outFd, errFd, pidFd})
            if (fd >= 0)
                fds[count++] = {fd, POLLIN, 0};
        // Without a pidfd the exit is found by asking waitpid now and then; with no pipe left either,
        // this poll is just that wait.
        const int ready = ::poll(fds, count, pidFd >= 0 ? -1 : kFallbackPollMs);
        if (ready < 0 && errno != EINTR) {
            closeFd(outFd);
            closeFd(errFd);
            closeFd(pidFd);
        }
        readAll();
        bool exited = false;
        if (pidFd >= 0) {
            for (nfds_t i = 0; i < count; ++i)
                if (fds[i].fd == pidFd && (fds[i].revents & (POLLIN | POLLHUP)) != 0)
                    exited = true;
            // The pidfd is readable once the child is a zombie, so this wait does not block.
            if (exited)
                reap(true);
        } else {
            exited = reap(false);
        }
        if (exited) {
            // Take what it wrote, and stop even if a child it left behind keeps the pipes open.
            readAll();
            break;
        }
    }
    closeFd(outFd);
    closeFd(errFd);
    closeFd(pidFd);
    finish();
}

bool Process::reap(bool block) {
    std::lock_guard lock(m_mutex);
    if (m_reaped)
        return true;
    int status = 0;
    pid_t got = -1;
    do
        got = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    if (got < 0) {
        // Someone else reaped it (a SIGCHLD handler set to SIG_IGN): the status is lost.
        m_result.outcome = Outcome::Exited;
        m_result.exitCode = -1;
    } else if (WIFEXITED(status)) {
        m_result.outcome = Outcome::Exited;
        m_result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        m_result.outcome = Outcome::Signalled;
        m_result.signal = WTERMSIG(status);
    }
    m_reaped = true;
    return true;
}

void Process::finish() {
    if (m_options.onExit)
        m_options.onExit(m_result);
    {
        std::lock_guard lock(m_mutex);
        m_finished.store(true, std::memory_order_release);
    }
    m_done.notify_all();
}

const ProcessResult& Process::wait() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return finished(); });
    return m_result;
}

bool Process::kill(int signal) {
    std::lock_guard lock(m_mutex);
    if (m_reaped || m_pid <= 0)
        return false;
    return ::kill(m_pid, signal) == 0;
}

Process::~Process() {
    if (!m_watcher.joinable())
        return;
    if (!finished()) {
        kill(SIGTERM);
        std::unique_lock lock(m_mutex);
        if (!m_done.wait_for(lock, kTermGrace, [this] { return finished(); })) {
            lock.unlock();
            kill(SIGKILL);
        }
    }
    m_watcher.join();
}

} // namespace platform::desktop
