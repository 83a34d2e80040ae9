#pragma once

#include "engine/math.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {
struct Texture;
}

// The pictures of the controls, painted in code from simple shapes so that every backend (the desktop,
// the phone's browser) shows the same thing with no image files to ship. They are white on
// transparency, so an image's colour tints them; switches have an "-on" and an "-off" picture, the "on"
// one on a faint rounded backdrop so that a lit switch reads as lit whatever its symbol.

namespace app::scenes {

/// Pixels along the short side of a control's picture.
inline constexpr int kIconPixels = 64;

/// The names paintIcon knows, each also the name of the texture it paints:
/// "play", "pause", "step-back" and "step-forward" (round arrows around "10" and "30"), "reticle",
/// "<switch>-on" / "<switch>-off" for the switches Mute, Lights, SubtitlesSwitch, ViewPanelToggle,
/// VideoGalleryToggle, TheatrePanelToggle and HeadLock, "home", "page-previous" and "page-next"
/// (chevrons), "change-seat" (an armchair), "videos", "theatres" (a stage between curtains), "void" (a
/// floating screen among stars), "audio-track", "battery" (2:1), "thumbnail-placeholder" (a film frame,
/// 16:9), "favourite" (a star) and "picked" (a tick).
std::span<const std::string_view> iconNames();

/// The share of the picture's height that the figures drawn in it take (the height of a text's
/// capitals, for judging how well they read); 0 for a picture without figures.
float iconFigureHeight(std::string_view name);

/// The picture `name`, `pixels` high (wider for the wide ones), in a texture of that name; a name it
/// does not know gives a 1 x 1 white texture of that name. Paints anew on every call (a few hundred
/// microseconds): call it while building a scene, not per frame.
std::shared_ptr<engine::Texture> paintIcon(std::string_view name, int pixels = kIconPixels);

/// How a rounded panel looks; lengths in the units of the rectangle it will cover.
struct PanelLook {
    /// The rectangle the texture is stretched over; the texture takes its proportions.
    engine::Vec2 size{100.0f};
    float cornerRadius = 12.0f;
    /// A band of this width inside the edge at `borderAlpha`, the inside at `fillAlpha`; 0 for none.
    float border = 0.0f;
    float fillAlpha = 1.0f;
    float borderAlpha = 1.0f;
    /// The inside's brightness against the border's (1), so that a tint shows a lighter rim.
    float fillGrey = 1.0f;
    /// Brightness of the bottom edge; the top is white.
    float shade = 1.0f;
    /// Pixels along the short side.
    int pixels = 64;
};

/// A rounded rectangle for a panel, a button or a tile background, with the proportions of
/// `look.size`, so that stretched over that rectangle its corners stay round.
std::shared_ptr<engine::Texture> paintPanel(std::string name, const PanelLook& look);

} // namespace app::scenes
