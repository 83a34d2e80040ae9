// The upload and frame-rate bookkeeping of the web players; no browser call, so that it is tested
// natively as well.
#include "platform/web/video_frames.hpp"

#include <array>
#include <cmath>

namespace platform::web {

bool FrameUploads::shouldUpload(std::uint64_t presented, bool hasPicture) {
    if (!hasPicture)
        return false;
    ++m_stats.framesDrawn;
    if (m_uploaded == presented)
        return false;
    m_uploaded = presented;
    ++m_stats.uploads;
    return true;
}

double frameRateFromInterval(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return 0.0;
    constexpr std::array<double, 11> kCommon{24000.0 / 1001.0, 24.0, 25.0, 30000.0 / 1001.0, 30.0, 48.0,
                                             50.0, 60000.0 / 1001.0, 60.0, 120.0, 15.0};
    const double rate = 1.0 / seconds;
    double nearest = rate;
    double nearestGap = rate * 0.005;
    for (const double common : kCommon)
        if (const double gap = std::abs(rate - common); gap <= nearestGap) {
            nearest = common;
            nearestGap = gap;
        }
    return nearest;
}

} // namespace platform::web
