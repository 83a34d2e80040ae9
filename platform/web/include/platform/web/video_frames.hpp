#pragma once

#include <cstdint>
#include <optional>

namespace platform::web {

/// Decides when a player's texture takes the element's picture again. Copying a <video> frame into a
/// texture costs a full upload (13-15 ms for 720p on a software WebGL) whatever changed, so a player
/// uploads only when the element has presented a frame it has not uploaded: the element counts its
/// presented frames (requestVideoFrameCallback, or a change of currentTime where that is missing), and
/// this compares counts. Counts how many drawn frames it was asked about and how many uploads it allowed.
class FrameUploads {
public:
    struct Stats {
        /// Frames the app drew while the player had a picture to show.
        std::uint64_t framesDrawn = 0;
        std::uint64_t uploads = 0;
    };

    /// Once per drawn frame: true when the picture numbered `presented` (the element's count) is new.
    /// False until the element has a picture (`hasPicture`).
    bool shouldUpload(std::uint64_t presented, bool hasPicture);
    /// Another source: its first picture is new whatever its number.
    void reset() { m_uploaded.reset(); }
    Stats stats() const { return m_stats; }

private:
    std::optional<std::uint64_t> m_uploaded;
    Stats m_stats;
};

/// Frames per second from the shortest gap seen between the media times of two frames presented one
/// after the other (a dropped frame only makes a gap longer), moved onto a common rate when within half
/// a percent of one (24000/1001, 25, 30000/1001...). 0 for a gap that is not positive.
double frameRateFromInterval(double seconds);

} // namespace platform::web
