#pragma once

#include "engine/component.hpp"

#include <cstdint>
#include <string>
#include <string_view>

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
    /// The most tenths of a second a cue is moved either way: a minute covers a file cut for another
    /// edition's opening.
    static constexpr int kMaxDelayTenths = 600;
    /// The nearest the text comes, in depth steps.
    static constexpr int kMaxDepth = 4;
    /// What one depth step adds to the text's crossed disparity, degrees: four steps make one
    /// degree, about as far out of the picture as text reads without strain.
    static constexpr float kDepthStepDegrees = 0.25f;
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

    /// The same style with each field brought into its range.
    SubtitleStyle clamped() const;
};

/// The style as the store keeps it: "size=1,place=below,backdrop=none,delay=0,depth=1".
std::string encodeSubtitleStyle(const SubtitleStyle& style);
/// The style a stored text holds; the defaults for a text that is damaged in any way (a field out of
/// its range, a word not known, a number that does not parse). Keys not known are skipped, so that a
/// later program's fields leave this one's standing.
SubtitleStyle decodeSubtitleStyle(std::string_view text);

/// The subtitles' style on the subtitle display's object: what the View panel changes; applied from
/// the next frame and remembered. Main thread only.
///
/// Read from the engine's store when it joins its object (the display is being made) and written to
/// it on every change, under kStoreKey.
class SubtitleStyling : public engine::Component {
public:
    static constexpr std::string_view kStoreKey = "subtitleStyle";

    const SubtitleStyle& style() const { return m_style; }
    /// Takes `style` with its fields clamped to their ranges and stores it when it differs.
    void setStyle(const SubtitleStyle& style);

protected:
    void onAttached() override;

private:
    SubtitleStyle m_style{};
};

} // namespace app
