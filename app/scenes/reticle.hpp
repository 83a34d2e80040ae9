#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
class Object;
struct Texture;
namespace ui {
class Image;
class RawImage;
} // namespace ui
} // namespace engine

namespace app {
class GazePointer;
}

namespace app::scenes {

/// What makeReticle made.
struct Reticle {
    engine::ui::RawImage* ring = nullptr;
    engine::ui::Image* dwell = nullptr;
};

/// Pixels across the dwell ring's texture.
inline constexpr int kDwellRingPixels = 64;

/// "ReticleCanvas" a metre ahead of `camera` with the "Reticle" ring (2 cm across: a few pixels in a
/// headset) and round it the "DwellProgress" ring (5.6 cm, hidden until a dwell fills it). Nothing of
/// it is a ray-cast target, or the gaze would always find it.
Reticle makeReticle(engine::Engine& engine, engine::Object& camera, const Settings& settings);

/// Paints the dwell ring into `texture` (kDwellRingPixels square, rows from the bottom, a new revision):
/// a dark track round the reticle, and over it, clockwise from the top, `fill` (0 to 1) of the turn as
/// a white band (tinted by the image's colour, the hover colour) edged in dark, so that it reads on a
/// dark tile and on a light one alike.
void paintDwellRing(engine::Texture& texture, float fill);

/// Fills the dwell ring with the gaze pointer's progress, and keeps it full while the gaze rests on
/// a control it has just clicked, which takes no dwell until the gaze leaves it; hidden with no
/// progress. Repaints only when the fill moves by a step of the ring's resolution.
void fillDwellRing(GazePointer& gaze, engine::ui::Image& dwell);

} // namespace app::scenes
