#pragma once

#include "engine/math.hpp"
#include "subtitles/encoding.hpp"
#include "subtitles/stream.hpp"

#include <cstdint>

#include <string>

namespace app {

/// The values that are Matinee's own choice rather than a screen's layout: one place, with defaults.
/// A backend may read them from a settings file; scene builders hand them to the behaviours.
struct Settings {
    /// Seconds the gaze rests on a control or a seat before it clicks.
    float dwellTime = 1.5f;
    /// Seconds the splash screen stays before the storage screen.
    float splashWait = 2.0f;
    /// Interstitial ad unit identifier handed to the advertising service.
    std::string adUnitId = "matinee-interstitial";
    /// Package identifier of the paid edition, for the store's deep link.
    std::string proPackageId = "org.matinee.pro";
    /// The most bytes a subtitle file is read for: a larger one is refused as unreadable.
    std::uint64_t maxSubtitleFileBytes = subtitles::kMaxSubtitleFileBytes;
    /// Reads subtitle text that is neither UTF-8 nor marked; empty: the subtitle package's own detector.
    subtitles::LegacyDecoder subtitleDecoder;
    /// Metres between the eyes: where the renderer puts its two cameras, and what the depth of the
    /// subtitles over a 3D film is worked out for.
    float eyeSeparation = 0.064f;
    /// The house lights stay up when the viewer sits down, rather than going down for the film.
    bool lightsUpWhenSeated = false;
    /// Ambient light while the house lights are off (with them on it is white: the rooms are lit for it).
    engine::Colour lightsOutColour{0.02f, 0.02f, 0.03f, 1.0f};
    /// Tint of a button under the gaze, and of the others.
    engine::Colour hoverColour{1.0f, 0.78f, 0.35f, 1.0f};
    engine::Colour idleColour{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace app
