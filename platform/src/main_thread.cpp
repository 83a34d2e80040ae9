/*
 * Collects tasks from any thread under a mutex and runs them in posting order on the thread that
 * calls runPending().
 */
#include "platform/main_thread.hpp"

#include "engine/log.hpp"

#include <exception>
#include <string>
#include <utility>

namespace platform {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

std::size_t MainThreadQueue::runPending(engine::Log* log) {
    std::vector<Task> tasks;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the list out frees the lock while tasks run, so a task can post another without
        // deadlock; that one waits for the next call.
        tasks.swap(m_tasks);
    }
    for (Task& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            if (log)
                log->error(std::string("platform result handler failed: ") + e.what());
        } catch (...) {
            if (log)
                log->error("platform result handler failed");
        }
    }
    return tasks.size();
}

} // namespace platform
