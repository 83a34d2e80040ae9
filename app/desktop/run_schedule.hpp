#pragma once

#include "desktop/command_line.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace app::desktop {

/// When a run takes its screenshots and ends, by app time (the engine clock after a frame). The run
/// ends once every screenshot is written and the quit time, if any, is reached; with neither it runs
/// until the window closes. Pure.
class RunSchedule {
public:
    RunSchedule(std::vector<ScreenshotRequest> screenshots, std::optional<double> quitAfter);

    /// The screenshots due after a frame that ended at `appTime`, by time, ties in the order given;
    /// each is handed out once.
    std::vector<ScreenshotRequest> due(double appTime);
    /// Whether the run should end after the frame that ended at `appTime`.
    bool finished(double appTime) const;
    /// Screenshots not handed out yet.
    std::size_t pending() const { return m_screenshots.size() - m_next; }

private:
    std::vector<ScreenshotRequest> m_screenshots;
    std::size_t m_next = 0;
    std::optional<double> m_quitAfter;
    bool m_hadScreenshots;
};

/// What a run cost, for the line it prints at exit.
struct RunStats {
    std::uint64_t frames = 0;
    /// Wall-clock seconds from the first frame to the end.
    double seconds = 0.0;
    /// CPU time of the whole process (every thread, the GL driver's included).
    double cpuSeconds = 0.0;
    /// The longest time between two frames' starts, of frames that neither built a scene nor turned the
    /// display.
    double maxFrameSeconds = 0.0;
    /// The longest of the frames that built a scene or turned the display.
    double maxSceneChangeSeconds = 0.0;
    /// CPU time of the main thread in input, services, the engine step and video painting: ours, outside GL.
    double appCpuSeconds = 0.0;
    /// CPU time of the main thread in the whole loop: the app, the renderer's calls and the GL driver's
    /// share of them on that thread (its rasteriser threads are not counted).
    double mainCpuSeconds = 0.0;
    /// The process's peak resident memory (getrusage's maximum RSS), kibibytes.
    long maxRssKilobytes = 0;
    /// Frames outside scene changes that came more than one and a half frame intervals after the one
    /// before, so that at least one refresh showed the same picture again.
    std::uint64_t lateFrames = 0;
    /// Of those, the ones that came more than kStallSeconds late: a frozen picture a viewer notices.
    std::uint64_t stalledFrames = 0;

    static constexpr double kStallSeconds = 0.1;

    /// Counts the time from the start of the frame before to this one's, `interval` being the frame
    /// interval aimed at.
    void countFrameTime(double seconds, bool changedScene, double interval);
};

/// "stats frames=N seconds=S fps=F cpu_ms_per_frame=C max_frame_ms=M app_ms_per_frame=A
/// main_ms_per_frame=T max_rss_mb=R max_scene_change_ms=L late_frames=N stalled_frames=K" (R in
/// mebibytes).
std::string formatStats(const RunStats& stats);

} // namespace app::desktop
