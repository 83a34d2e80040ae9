#pragma once

#include <chrono>
#include <cstdint>

namespace platform::desktop {

/// Paces the main loop to a frame cap by deadlines: frame k of a run is due at the run's start plus
/// k periods, computed exactly, so that sleeps never add up rounding errors and the rate does not
/// drift. A frame that ends less than a period late is let through at once (the next ones catch up);
/// one later than that starts a new run from now, so the loop never rushes to make up lost frames.
/// Pure arithmetic on the readings it is given: the caller reads the clock and sleeps (never spins).
/// A cap of 0 means uncapped. One per loop; not thread-safe.
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    /// `framesPerSecond` 0 or less: no cap.
    explicit FrameLimiter(int framesPerSecond);

    /// When the frame that has just been drawn at `now` may end: sleep until then. `now` itself when
    /// uncapped or late.
    Clock::time_point deadline(Clock::time_point now);

    int framesPerSecond() const { return m_rate; }
    /// New runs begun because a frame came more than a period late (the first frame's run not counted).
    std::uint64_t restarts() const { return m_restarts; }

private:
    Clock::time_point due(std::int64_t frame) const;

    int m_rate;
    bool m_running = false;
    Clock::time_point m_start{};
    std::int64_t m_frame = 0;
    std::uint64_t m_restarts = 0;
};

} // namespace platform::desktop
