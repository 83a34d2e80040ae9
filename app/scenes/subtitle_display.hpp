#pragma once

#include "engine/math.hpp"
#include "settings.hpp"

namespace engine {
class Engine;
class Object;
} // namespace engine
namespace platform {
class VideoPlayer;
}

namespace app::scenes {

/// Where the subtitle display sits under its parent. The defaults suit a parent at the centre of an
/// 8 by 4.5 metre screen facing -z: the text just below the screen's lower edge, in front of it.
struct SubtitleDisplayDef {
    /// Local position of the middle of the text area's top edge, metres: the first line hangs from it.
    engine::Vec3 position{0.0f, -2.33f, -0.1f};
    engine::Quat rotation = engine::identityRotation();
    /// Width of the text area, metres; the drop-down hangs below its right end. The letters grow with
    /// it, as a cinema's subtitles grow with its screen, so they read alike from every theatre's seats.
    float width = 6.4f;
};

/// Em height of the subtitle text in metres for a text area `width` metres wide: about a twentieth of
/// the width, and never so small that a seat a few metres away cannot read it.
float subtitleFontSize(float width);

/// The subtitle display, named "Subtitles": a world-space canvas under `parent` with a two-line label
/// "SubtitleText" and the file drop-down "SubtitleFiles", and the SubtitleManager that fills both from
/// `player`'s position. Hand the returned object to EnvironmentControl::subtitle; hiding it also stops
/// the lookup. `player` must live as long as the scene.
engine::Object& addSubtitleDisplay(engine::Engine& engine, engine::Object& parent, const Settings& settings,
                                   platform::VideoPlayer& player, const SubtitleDisplayDef& def = {});

} // namespace app::scenes
