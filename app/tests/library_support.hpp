#pragma once

// The library tests' sim world: an engine and a sim platform over a store that outlives them, so a
// test can restart the app on the same store. Every engine starts a new evening.

#include "common/evening.hpp"
#include "library/video_select.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app::library_test {

inline constexpr float kFrame = 0.125f;

/// One run of the app: the platform goes before its engine.
struct AppRun {
    explicit AppRun(platform::sim::SimStore& disk) : sim(engine, &disk) {}
    engine::Engine engine;
    platform::sim::SimPlatform sim;
};

class LibraryTest : public ::testing::Test {
protected:
    LibraryTest() { restart(); }

    /// A new engine and platform on the same store, with a new evening.
    void restart() {
        run.reset();
        run = std::make_unique<AppRun>(disk);
    }

    engine::Engine& engine() { return run->engine; }
    Evening& picks() { return evening(run->engine); }
    platform::sim::SimPlatform& sim() { return run->sim; }

    /// Picked videos that the sim can play and thumbnail.
    void pick(std::vector<std::string> paths) {
        for (const std::string& path : paths)
            sim().media.addVideo(path);
        picks().videoPaths = std::move(paths);
    }

    /// Registers `build` as scene `name`, loads it and runs its first frame.
    void enter(const std::string& name, std::function<void(engine::Engine&)> build) {
        engine().registerScene(name, std::move(build));
        engine().load(name);
        sim().step(kFrame);
    }

    void step(int frames = 1) { sim().run(frames, kFrame); }

    int logCount(const std::string& line) const {
        int n = 0;
        for (const engine::LogLine& l : run->engine.log().lines())
            n += l.text == line;
        return n;
    }

    /// A world canvas to put tiles on.
    static engine::Object& canvas(engine::Engine& e) {
        return engine::ui::makeCanvas(e, {.name = "Canvas", .position = {0.0f, 0.0f, 2.0f}}).object();
    }

    platform::sim::SimStore disk;
    std::unique_ptr<AppRun> run;
};

} // namespace app::library_test
