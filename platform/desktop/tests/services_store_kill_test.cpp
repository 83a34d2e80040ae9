// The store under a real crash: a child process saves a growing state over and over and is killed at
// a random moment, many times over; every time, the file must read back as one whole state the child
// saved, never a mix of two or a broken file.

#include "platform/desktop/json_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 12;

std::string keyOf(int i) {
    return "favourite " + std::to_string(i);
}

// Round n writes every key with n and a long value, so that a save takes more than one write call
// and a state torn between two rounds would show as keys that disagree.
[[noreturn]] void saveForever(const fs::path& file) {
    JsonStore store(file, [](engine::LogLevel, std::string_view) {});
    const std::string padding(4096, 'x');
    // Each child goes on from the round the file holds, so rounds only grow across kills.
    for (int round = int(store.getFloat("round")) + 1;; ++round) {
        for (int i = 0; i < kKeys; ++i)
            store.setString(keyOf(i), std::to_string(round) + ":" + padding);
        store.setFloat("round", float(round));
        store.save();
    }
}

TEST(JsonStoreKilled, EveryKillLeavesOneWholeSavedState) {
    const fs::path dir = fs::temp_directory_path() / ("matinee-store-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "store.json";
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMicros(200, 20000);

    float lastRound = 0.0f;
    int killsAfterASave = 0;
    for (int kill = 0; kill < 60; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(file);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        std::string problems;
        JsonStore store(
            file, [&](engine::LogLevel, std::string_view line) { problems += std::string(line) + "\n"; });
        EXPECT_TRUE(store.setAside().empty()) << "the file was unreadable after a kill: " << problems;
        if (!store.hasKey("round"))
            continue; // killed before its first save ever finished: no file yet, or the last whole one
        const float round = store.getFloat("round");
        EXPECT_GE(round, lastRound) << "a kill took the file back to an older state than one already seen";
        lastRound = round;
        ++killsAfterASave;
        const std::string prefix = std::to_string(int(round)) + ":";
        for (int i = 0; i < kKeys; ++i) {
            const std::string value = store.getString(keyOf(i));
            EXPECT_EQ(value.substr(0, prefix.size()), prefix) << keyOf(i) << " is from another save";
            EXPECT_EQ(value.size(), prefix.size() + 4096) << keyOf(i) << " is cut short";
        }
        // The next child starts from what this one read, as the app would after a crash.
        store.save();
    }
    EXPECT_GT(killsAfterASave, 30) << "too few kills landed after a save to say much";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
} // namespace platform::desktop
