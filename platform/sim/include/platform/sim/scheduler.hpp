#pragma once

#include "platform/main_thread.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::sim {

/// When the simulated services deliver: every result is posted here and runs at a later pump, between
/// frames, on the main thread; never inside the call that asked for it. Delays are in engine time.
class SimScheduler {
public:
    using Task = MainThreadQueue::Task;

    /// `engine` must outlive the scheduler.
    explicit SimScheduler(engine::Engine& engine) : m_engine(engine) {}

    /// Runs at the next pump.
    void post(Task task) { m_queue.post(std::move(task)); }
    /// Runs at the first pump at which `seconds` of engine time have passed; at the earliest the next.
    void postAfter(float seconds, Task task);
    /// Runs every task due; errors go to the engine's log. SimPlatform::step calls it before each frame.
    void pump();
    /// Tasks not yet run, due or not.
    std::size_t pending() const { return m_queue.pending() + m_timed.size(); }

    engine::Engine& engine() const { return m_engine; }

private:
    struct Timed {
        std::int64_t dueMicros;
        Task task;
    };
    engine::Engine& m_engine;
    MainThreadQueue m_queue;
    std::vector<Timed> m_timed; // in the order posted; due ones leave in that order
};

} // namespace platform::sim
