#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
class Object;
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

/// "ReticleCanvas" a metre ahead of `camera` with the "Reticle" ring (2 cm across: a few pixels in a
/// headset) and, under it, the "DwellProgress" bar (empty until a dwell fills it). Nothing of it is a
/// ray-cast target, or the gaze would always find it.
Reticle makeReticle(engine::Engine& engine, engine::Object& camera, const Settings& settings);

/// Fills the dwell bar with the gaze pointer's progress: its width grows from 0 to 40 units, and it
/// shows as much of its picture as it is wide, so that the rounded end does not squash.
void fillDwellBar(GazePointer& gaze, engine::ui::Image& dwell);

} // namespace app::scenes
