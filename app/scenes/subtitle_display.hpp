#pragma once

#include "engine/math.hpp"
#include "settings.hpp"

#include <optional>

namespace engine {
class Engine;
class Object;
} // namespace engine
namespace platform {
class VideoPlayer;
}

namespace app::scenes {

/// Where the subtitle file drop-down goes when it does not hang below the text: a panel nearer the
/// viewer (the control bar), in that panel's units.
struct SubtitleFilesDef {
    engine::Object* parent = nullptr;
    engine::Vec2 position{0.0f};
    engine::Vec2 size{520.0f, 110.0f};
    float fontSize = 60.0f;
};

/// Where the subtitle display sits under its parent. The defaults suit a parent at the centre of an
/// 8 by 4.5 metre screen facing -z: the text just below the screen's lower edge, in front of it.
struct SubtitleDisplayDef {
    /// Local position of the middle of the text area's top edge, metres. The area holds the most lines
    /// a cue shows.
    engine::Vec3 position{0.0f, -2.45f, -0.15f};
    engine::Quat rotation = engine::identityRotation();
    /// Width of the text area, metres. The letters grow with it, as a cinema's subtitles grow with its
    /// screen, so they read alike from every theatre's seats.
    float width = 8.0f;
    /// The lines stand on the area's bottom edge rather than hang from its top: where the view below
    /// the screen is cut short, a cue of one line sits as low as it can be seen and longer ones rise.
    bool fromBottom = false;
    /// Where the middle of the text area's top edge goes for a cue placed at the top of the picture,
    /// its lines hanging from it; without it such a cue shows where the others do.
    std::optional<engine::Vec3> topPosition;
    /// Without a parent, the drop-down hangs below the text area's right end.
    SubtitleFilesDef files{};
};

/// Em height of the subtitle text in metres for a text area `width` metres wide: a twentieth of the
/// width (a line holds about 36 characters), and never so small that a seat a few metres away cannot read it.
float subtitleFontSize(float width);
/// Height of the text area, metres, for a text area `width` metres wide: room for the most lines a
/// cue shows.
float subtitleAreaHeight(float width);

/// The subtitle display, named "Subtitles": a world-space canvas under `parent` with a label
/// "SubtitleText" of up to three lines and the file drop-down "SubtitleFiles" (on it or on def.files'
/// parent), and the SubtitleManager that fills both from
/// `player`'s position. Hand the returned object to EnvironmentControl::subtitle; hiding it also stops
/// the lookup. `player` must live as long as the scene.
engine::Object& addSubtitleDisplay(engine::Engine& engine, engine::Object& parent, const Settings& settings,
                                   platform::VideoPlayer& player, const SubtitleDisplayDef& def = {});

} // namespace app::scenes
