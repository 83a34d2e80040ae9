// Frame pacing by exact deadlines. Depends on nothing but the standard library.
#include "platform/desktop/frame_limiter.hpp"

namespace platform::desktop {

FrameLimiter::FrameLimiter(int framesPerSecond) : m_rate(framesPerSecond > 0 ? framesPerSecond : 0) {}

FrameLimiter::Clock::time_point FrameLimiter::due(std::int64_t frame) const {
    // frame * 1e9 / rate in whole nanoseconds from the run's start: the error stays under a nanosecond
    // however long the run, where adding a rounded period each frame would drift.
    const std::int64_t nanos = frame * 1'000'000'000LL / m_rate;
    return m_start + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanos));
}

FrameLimiter::Clock::time_point FrameLimiter::deadline(Clock::time_point now) {
    if (m_rate == 0)
        return now;
    if (!m_running) {
        m_running = true;
        m_start = now;
        m_frame = 0;
    }
    ++m_frame;
    const Clock::time_point next = due(m_frame);
    if (now - next >= due(1) - m_start) {
        // More than a whole period behind: start over from this frame rather than race to catch up.
        ++m_restarts;
        m_start = now;
        m_frame = 0;
        return now;
    }
    return next > now ? next : now;
}

} // namespace platform::desktop
