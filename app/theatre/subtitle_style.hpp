#pragma once

#include "engine/component.hpp"

#include <cstdint>

namespace app {

/// Where the subtitles stand on a flat screen.
enum class SubtitlePlace : std::uint8_t {
    /// Under the picture, clear of it.
    BelowScreen,
    /// Inside the picture's lower edge.
    InsideLowerEdge,
};

/// What stands behind the subtitles' text.
enum class SubtitleBackdrop : std::uint8_t { None, Shade, Solid };

/// How the viewer likes the subtitles: the same for every film, remembered across runs.
struct SubtitleStyle {
    static constexpr int kSizeSteps = 3;
    /// 0 small, 1 the usual size, 2 large.
    int size = 1;
    SubtitlePlace place = SubtitlePlace::BelowScreen;
    SubtitleBackdrop backdrop = SubtitleBackdrop::None;
    /// Tenths of a second the cues are shown later (earlier when negative), for a file out of sync.
    int delayTenths = 0;
    /// How far in front of the film the text floats in a 3D, 180 or 360 degree film, in steps the
    /// viewer sets; 0 is at the picture's own depth.
    int depth = 1;

    bool operator==(const SubtitleStyle&) const = default;
};

/// The subtitles' style on the subtitle display's object: what the View panel changes; applied from
/// the next frame and remembered. Main thread only.
class SubtitleStyling : public engine::Component {
public:
    const SubtitleStyle& style() const { return m_style; }
    void setStyle(const SubtitleStyle& style);

private:
    SubtitleStyle m_style{};
};

} // namespace app
