/*
 * Runs real command-line programs through Process and checks what comes back: captured output,
 * exit status or signal, start failures, and how a child's life is tied to its handle. Most tests
 * use the blocking Process::run and inspect the ProcessResult it returns. Those about a child that
 * is still running or never started use Process::start and then query, kill or wait on the handle.
 * The programs are common Unix tools such as printf, seq, sh and sleep, and the descriptor check
 * also needs /proc.
 */
#include "platform/desktop/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::desktop::Process;
using platform::desktop::ProcessOptions;
using platform::desktop::ProcessResult;
using platform::desktop::ProcessStream;
using Outcome = ProcessResult::Outcome;

namespace {

TEST(Process, ArgumentsReachTheProgramByteForByte) {
    const std::vector<std::string> args = {
        "two words",
        "'single'",
        "\"double\"",
        "a;b",
        "$(touch /tmp/matinee-pwned)",
        "`id`",
        "-n",
        "--help",
        "",
        "*",
        "back\\slash",
        "new\nline",
        "tab\there",
        "\xff\xfe\x80",
        "|& > /dev/null",
        "%s%d%%",
        "~",
        "a=b",
    };
    // printf repeats its format until the arguments run out, so one "<%s>" brackets each of them.
    // An empty argument shows as "<>", and one that was split, joined or dropped changes the
    // brackets.
    std::vector<std::string> argv = {"printf", "<%s>"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult result = Process::run(argv);
    ASSERT_EQ(result.outcome, Outcome::Exited) << result.error;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (const std::string& arg : args)
        expected += "<" + arg + ">";
    EXPECT_EQ(result.out, expected);
    EXPECT_FALSE(std::filesystem::exists("/tmp/matinee-pwned")) << "a shell read the arguments";
}

TEST(Process, CapturesLargeOutputOnBothStreamsWhole) {
    // About 1.3 MB on stdout, far beyond a pipe's buffer, and an error line on stderr.
    const ProcessResult big = Process::run({"seq", "1", "200000"});
    ASSERT_TRUE(big.succeeded()) << big.error << big.err;
    std::string expected;
    for (int i = 1; i <= 200000; ++i)
        expected += std::to_string(i) + "\n";
    EXPECT_EQ(big.out.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 1,288,895 bytes
    // each.
    EXPECT_TRUE(big.out == expected);
    EXPECT_FALSE(big.truncated);

    const ProcessResult err = Process::run({"ls", "/matinee/no/such/dir"});
    EXPECT_EQ(err.outcome, Outcome::Exited);
    EXPECT_NE(err.exitCode, 0);
    EXPECT_TRUE(err.out.empty());
    EXPECT_NE(err.err.find("/matinee/no/such/dir"), std::string::npos) << err.err;
}

TEST(Process, StreamsCanBeDiscardedOrCapped) {
    const ProcessResult discarded =
        Process::run({"seq", "1", "1000"}, {.stdoutMode = ProcessStream::Discard});
    EXPECT_TRUE(discarded.succeeded());
    EXPECT_TRUE(discarded.out.empty());

    // Ten bytes hold exactly five lines of one digit and a newline. seq writes 588,895 bytes here,
    // so if reading stopped at the cap it would block on a full pipe or die of SIGPIPE, and
    // succeeded() would be false.
    const ProcessResult capped = Process::run({"seq", "1", "100000"}, {.maxCapture = 10});
    EXPECT_TRUE(capped.succeeded()) << "the rest was still read, so seq finished";
    EXPECT_EQ(capped.out, "1\n2\n3\n4\n5\n");
    EXPECT_TRUE(capped.truncated);
}

TEST(Process, ExitStatusesAndSignals) {
    struct Case {
        std::vector<std::string> argv;
        Outcome outcome;
        int exitCode;
        int signal;
    };
    // The exit code is -1 when a signal ended the program, and the signal is 0 when it exited by
    // itself. In the last case $$ is the shell's own pid, so it kills itself.
    const Case cases[] = {
        {{"true"}, Outcome::Exited, 0, 0},
        {{"false"}, Outcome::Exited, 1, 0},
        {{"sh", "-c", "exit 7"}, Outcome::Exited, 7, 0},
        {{"sh", "-c", "exit 255"}, Outcome::Exited, 255, 0},
        {{"sh", "-c", "kill -KILL $$"}, Outcome::Signalled, -1, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        const ProcessResult result = Process::run(c.argv);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.signal, c.signal);
        // Having run is separate from having succeeded: a non-zero exit and a death by signal both
        // count as run.
        EXPECT_TRUE(result.ran());
        EXPECT_EQ(result.succeeded(), c.exitCode == 0);
    }
}

TEST(Process, AProgramThatCannotStartIsFinishedAtOnceAndSaysWhy) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "matinee-process-test";
    std::filesystem::create_directories(dir);
    // The file exists and has a valid script header, so only its mode 0644, with no execute bit,
    // stops it from starting. That is why SpawnFailed is expected and not NotFound.
    const std::string notExecutable = (dir / "plain.txt").string();
    std::ofstream(notExecutable) << "#!/bin/sh\necho hi\n";
    ::chmod(notExecutable.c_str(), 0644);

    struct Case {
        std::vector<std::string> argv;
        Outcome outcome;
    };
    const Case cases[] = {
        {{"matinee-no-such-program-here"}, Outcome::NotFound},
        {{"/matinee/no/such/program"}, Outcome::NotFound},
        {{notExecutable}, Outcome::SpawnFailed},
        {{}, Outcome::SpawnFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? "(empty)" : c.argv[0]);
        bool called = false;
        auto process = Process::start(c.argv, {.onExit = [&](const ProcessResult&) { called = true; }});
        ASSERT_TRUE(process);
        ASSERT_TRUE(process->finished()) << "known inside start()";
        EXPECT_EQ(process->result()->outcome, c.outcome);
        EXPECT_FALSE(process->result()->ran());
        EXPECT_FALSE(process->result()->error.empty());
        // A handle whose program never started still answers each call: no pid, nothing to kill,
        // and wait() gives the stored outcome.
        EXPECT_EQ(process->pid(), -1);
        EXPECT_FALSE(process->kill());
        EXPECT_EQ(process->wait().outcome, c.outcome);
        EXPECT_FALSE(called) << "nothing ran, so nothing exited";
    }
    std::filesystem::remove_all(dir);
}

TEST(Process, StartReturnsWhileTheProgramRunsAndOnExitReportsOnceFromTheWatcher) {
    std::thread::id caller = std::this_thread::get_id();
    std::thread::id reporter;
    int calls = 0;
    std::string reported;
    // The callback writes plain locals from another thread. They are read only after wait(), so
    // this test relies on onExit having finished by the time wait() returns.
    auto process = Process::start({"sleep", "30"}, {.onExit = [&](const ProcessResult& r) {
                                      ++calls;
                                      reporter = std::this_thread::get_id();
                                      reported = r.outcome == Outcome::Signalled
                                                     ? "signal " + std::to_string(r.signal)
                                                     : "other";
                                  }});
    EXPECT_FALSE(process->finished());
    EXPECT_EQ(process->result(), nullptr);
    EXPECT_GT(process->pid(), 0);
    EXPECT_TRUE(process->kill(SIGTERM));
    const ProcessResult& result = process->wait();
    EXPECT_EQ(result.outcome, Outcome::Signalled);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, "signal 15");
    EXPECT_NE(reporter, caller);
    EXPECT_FALSE(process->kill()) << "a reaped child's pid may belong to someone else";
}

TEST(Process, DestroyingARunningProcessEndsTheProgram) {
    // The pid is copied out because the handle is gone when it is checked. Signal 0 sends nothing
    // and only asks whether the pid exists; an unreaped zombie would still count as existing.
    pid_t pid = -1;
    {
        auto process = Process::start({"sleep", "30"});
        pid = process->pid();
        ASSERT_GT(pid, 0);
    }
    // Reaped by the destructor: the pid no longer names our child.
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(Process, FinishesAtTheChildsExitEvenWhenAGrandchildKeepsThePipesOpen) {
    // The background sleep inherits stdout and stderr; waiting for their end would take 30 s.
    const ProcessResult result = Process::run({"sh", "-c", "sleep 30 & echo $!"});
    ASSERT_TRUE(result.succeeded());
    const int grandchild = std::atoi(result.out.c_str());
    // atoi gives 0 when there are no digits, and kill(0, SIGKILL) would hit the test's own process
    // group, so the pid must be checked before it is used.
    ASSERT_GT(grandchild, 1) << result.out;
    ::kill(grandchild, SIGKILL);
}

TEST(Process, ChildGetsNullStdinOurEnvironmentChangesAndNoStrayDescriptors) {
    EXPECT_EQ(Process::run({"cat"}).out, "") << "stdin is /dev/null, not the terminal";

    ::setenv("MATINEE_PROCESS_TEST_DROP", "parent", 1);
    // An entry with "=" sets a variable, and everything after the first "=" is its value, here "a
    // b=c". An entry without "=" removes the variable that the parent had set.
    const ProcessResult env =
        Process::run({"env"}, {.environment = {"MATINEE_PROCESS_TEST=a b=c", "MATINEE_PROCESS_TEST_DROP"}});
    ::unsetenv("MATINEE_PROCESS_TEST_DROP");
    EXPECT_NE(env.out.find("\nMATINEE_PROCESS_TEST=a b=c\n"), std::string::npos);
    EXPECT_EQ(env.out.find("MATINEE_PROCESS_TEST_DROP"), std::string::npos);
    EXPECT_NE(env.out.find("\nPATH="), std::string::npos) << "the rest of the environment is kept";

    // Descriptors opened without close-on-exec must still not reach the child. Two of them, so that the
    // one checked is not the number ls takes for reading the directory.
    const int first = ::open("/dev/null", O_RDONLY);
    const int stray = ::open("/dev/null", O_RDONLY);
    // Holds only if 0, 1 and 2 are already open in the test itself; otherwise the numbers checked
    // below would mean something else.
    ASSERT_GE(first, 3);
    const ProcessResult fds = Process::run({"ls", "/proc/self/fd"});
    ::close(stray);
    ::close(first);
    ASSERT_TRUE(fds.succeeded()) << fds.err;
    // ls writes one name per line into a pipe, so the newlines around the number match a whole
    // entry: 4 does not match 14.
    EXPECT_EQ(fds.out.find("\n" + std::to_string(stray) + "\n"), std::string::npos) << fds.out;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(fds.out.rfind("0\n1\n2\n", 0), 0u) << fds.out;
}

} // namespace
