// Delivery of the simulated services' results between frames, in engine time.
// Limitations: single-threaded, like everything the sim does. Depends on the engine.
#include "platform/sim/scheduler.hpp"

#include "engine/engine.hpp"

#include <cmath>

namespace platform::sim {

void SimScheduler::postAfter(float seconds, Task task) {
    const auto delay = static_cast<std::int64_t>(std::llround(std::max(0.0f, seconds) * 1e6));
    m_timed.push_back({m_engine.timeMicros() + delay, std::move(task)});
}

void SimScheduler::pump() {
    // Due timed tasks join the queue behind what is already there, in the order they were posted.
    const std::int64_t now = m_engine.timeMicros();
    std::vector<Timed> waiting;
    for (Timed& timed : m_timed) {
        if (timed.dueMicros <= now)
            m_queue.post(std::move(timed.task));
        else
            waiting.push_back(std::move(timed));
    }
    m_timed = std::move(waiting);
    m_queue.runPending(&m_engine.log());
}

} // namespace platform::sim
