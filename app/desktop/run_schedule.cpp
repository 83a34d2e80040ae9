/*
 * Decides from app time which screenshots are due and when a run ends, and formats what the run
 * cost as one line. The schedule sorts its requests once and then only moves an index forward,
 * which both the hand-out and the end test read.
 */
#include "desktop/run_schedule.hpp"

#include <algorithm>
#include <cstdio>

namespace app::desktop {

// The parameter is already moved from when m_hadScreenshots is set, so that reads the member,
// which is declared earlier.
RunSchedule::RunSchedule(std::vector<ScreenshotRequest> screenshots, std::optional<double> quitAfter)
    : m_screenshots(std::move(screenshots)), m_quitAfter(quitAfter),
      m_hadScreenshots(!m_screenshots.empty()) {
    std::stable_sort(
        m_screenshots.begin(), m_screenshots.end(),
        [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.seconds < b.seconds; });
}

std::vector<ScreenshotRequest> RunSchedule::due(double appTime) {
    std::vector<ScreenshotRequest> now;
    // One long frame may make several due: requests at 1 and 2 seconds both come out after a frame
    // ending at 2.5.
    while (m_next < m_screenshots.size() && m_screenshots[m_next].seconds <= appTime)
        now.push_back(m_screenshots[m_next++]);
    return now;
}

bool RunSchedule::finished(double appTime) const {
    // A screenshot at 9 outlasts a quit time of 5: the run goes on until due has handed it out.
    if (pending() > 0)
        return false;
    if (m_quitAfter)
        return appTime >= *m_quitAfter;
    return m_hadScreenshots;
}

void RunStats::countFrameTime(double seconds, bool changedScene, double interval) {
    if (changedScene) {
        maxSceneChangeSeconds = std::max(maxSceneChangeSeconds, seconds);
        return;
    }
    maxFrameSeconds = std::max(maxFrameSeconds, seconds);
    // At an interval of 16.7 ms, a frame is late beyond 25 ms.
    if (seconds > 1.5 * interval)
        ++lateFrames;
    if (seconds > kStallSeconds)
        ++stalledFrames;
}

std::string formatStats(const RunStats& stats) {
    // At least 1, so that a run without frames does not divide by zero.
    const double frames = static_cast<double>(std::max<std::uint64_t>(stats.frames, 1));
    const double fps = stats.seconds > 0.0 ? static_cast<double>(stats.frames) / stats.seconds : 0.0;
    char line[320];
    std::snprintf(line, sizeof line,
                  "stats frames=%llu seconds=%.2f fps=%.1f cpu_ms_per_frame=%.2f max_frame_ms=%.1f "
                  "app_ms_per_frame=%.2f main_ms_per_frame=%.2f max_rss_mb=%.1f max_scene_change_ms=%.1f "
                  "late_frames=%llu stalled_frames=%llu",
                  static_cast<unsigned long long>(stats.frames), stats.seconds, fps,
                  stats.cpuSeconds * 1000.0 / frames, stats.maxFrameSeconds * 1000.0,
                  stats.appCpuSeconds * 1000.0 / frames, stats.mainCpuSeconds * 1000.0 / frames,
                  static_cast<double>(stats.maxRssKilobytes) / 1024.0, stats.maxSceneChangeSeconds * 1000.0,
                  static_cast<unsigned long long>(stats.lateFrames),
                  static_cast<unsigned long long>(stats.stalledFrames));
    return line;
}

} // namespace app::desktop
