#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {
class Log;
}

namespace platform {

/// Hands work to the main thread: backends post results from any thread (a worker, a system callback),
/// and the main loop runs them between frames, before Engine::step. Every result a platform service
/// delivers (picker paths, operation completions, ad events) goes through one of these, so it never
/// runs inside the call that asked for it.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    /// Any thread.
    void post(Task task);
    /// Main thread: runs the tasks posted before this call, oldest first; tasks they post wait for the
    /// next call. An exception escaping a task is written to `log` at error level (or dropped when
    /// `log` is null) and the other tasks still run. Returns how many ran.
    std::size_t runPending(engine::Log* log);
    /// Any thread.
    std::size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Task> m_tasks;
};

} // namespace platform
