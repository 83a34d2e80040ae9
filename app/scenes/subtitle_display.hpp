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
    /// Local y of the picture's lower edge, for cues placed inside it when the parent holds no
    /// picture ("VideoPlayer" with a FilmView) whose mesh tells the edge.
    float pictureBottom = -2.25f;
};

/// What the size steps of SubtitleStyle make of the usual letters: small, the usual, large.
float subtitleSizeScale(int sizeStep);
/// In a 180 or 360 degree film the text floats this far in front of the viewer's rig, metres, and
/// this many degrees under straight ahead.
inline constexpr float kFloatingSubtitleDistance = 3.0f;
inline constexpr float kFloatingSubtitleDropDegrees = 12.0f;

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
///
/// The display carries the viewer's SubtitleStyling, read from the store as it is made, and shows it
/// from the next frame: the letters' size step (the area keeps its width, so a large step holds fewer
/// words a line; lines grow from the edge the text stands on; the small step never comes under 1.25
/// degrees of capital from where the viewer sits), its place (under the screen as def
/// puts it, or standing a quarter of a letter above the picture's lower edge, over the film), the
/// backdrop "SubtitleBackdrop" behind the lines shown (with a margin; none while the label is empty)
/// and, while the picture's FilmView is not flat and mono, the text's depth: a crossed offset between
/// the two eyes' copies (Canvas::eyeShift) that puts it `depth` steps in front of the picture, worked
/// out each frame from the eye's distance. In a 180 or 360 degree film the display leaves the hidden
/// screen and floats in front of the viewer's rig, facing it, as wide as 0.9 of its distance.
engine::Object& addSubtitleDisplay(engine::Engine& engine, engine::Object& parent, const Settings& settings,
                                   platform::VideoPlayer& player, const SubtitleDisplayDef& def = {});

} // namespace app::scenes
