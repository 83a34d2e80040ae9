#pragma once

#include "engine/math.hpp"
#include "settings.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Mesh;
class Object;
} // namespace engine
namespace platform {
struct Services;
class VideoPlayer;
} // namespace platform

namespace app {
class EnvironmentControl;
class GazePointer;
class ScreenPlacement;
} // namespace app

// What every theatre scene holds, built the same way in each. A theatre's own builder makes its room
// (walls, stage, seats) with the geometry helpers and then calls makeTheatreParts for the rest.
//
// Only what the gaze must find carries a collider: the seats (mesh colliders), the screen and the seek
// bar. Walls, floors and the stage have none, so a look past the controls reaches "empty space" and
// the control bar comes back.
//
// Object names the scenes share (tests and other behaviours find them by these):
//   "VrPlayer" (tag "Player", the theatre controller, the screen's placement, the View panel's
//   behaviour) > "ViewTurn" (the tilt) > "View Camera" (tag "ViewCamera") > "Reticle" (raw image) and
//   "DwellProgress" (image); "VrPlayer" > "Controls" > the bar, the message panel and the panels; "SeatSelectionPos"; "SeatIndicator" (the template);
//   "Seat A1", "Seat A2", ... (row letter from the front, number from the left); "Screen" (tag
//   "Screen") > "Masking", "VideoPlayer"; "FilmSurround" (a 180 or 360 degree film's surface, hidden
//   while the film is flat); "Subtitles"; the control bar "VideoControls" under the rig's
//   "Controls" with "PlayPause", "StepBack", "StepForward", "ElapsedTime", "TotalTime", "ProgressBar",
//   "SeekBar" (> "SeekTip" > "SeekTime", shown while the gaze is on the bar), "Volume", "AudioTracks",
//   "SubtitleFiles", "Mute", "Lights", "SubtitlesSwitch", "ViewPanelToggle", "VideoGalleryToggle",
//   "TheatrePanelToggle", "ChangeSeat", "Home", "ToMovieSelection", "ToTheatreSelection"; "MessagePanel" >
//   "ExitMessage"; "VideoGallery"; "TheatrePanel"; "ViewPanel" (view_panel.hpp);
//   "GazePointer"; "GazeManager"; "EventSystem"; "ClickSound" (kept across scenes, made by the first
//   scene that needs it). On the bar, besides the controls, decorations that the gaze passes: "PlayDisc",
//   "BatteryIcon", and an "Icon" on each navigation button and on the drop-down. A block of seats adds
//   "SeatFrames"; a room's scenery is one object per material, named after it.

namespace app::scenes {

/// A box of `size` metres centred on the origin; 12 triangles.
std::shared_ptr<engine::Mesh> boxMesh(engine::Vec3 size);
/// A rectangle of `size` metres in the xy plane, centred, facing -z (towards a viewer looking +z).
std::shared_ptr<engine::Mesh> quadMesh(engine::Vec2 size);
/// A theatre seat, origin at the centre of the cushion's top: cushion, low back, arm rests and legs,
/// finely divided (a few hundred triangles) so that its collider is a real mesh.
std::shared_ptr<engine::Mesh> seatMesh();
/// How a theatre seat looks, origin and facing as seatMesh: a deep cushion and a back that leans a
/// little, with no arm rests (a block of seats draws those in its frame colour).
std::shared_ptr<engine::Mesh> upholsteredSeatMesh();
/// A flat ring lying in the xz plane; the seat indicator.
std::shared_ptr<engine::Mesh> ringMesh(float radius, float width, int segments);

/// A visible object: a mesh with a colour and no collider.
struct SolidDef {
    std::string name{};
    engine::Object* parent = nullptr;
    engine::Vec3 position{0.0f};
    engine::Quat rotation = engine::identityRotation();
    std::shared_ptr<const engine::Mesh> mesh{};
    engine::Colour colour{1.0f};
};
engine::Object& makeSolid(engine::Engine& engine, const SolidDef& def);

/// Rows of seats facing +z: row 0 ("A") at `front`, later rows further back (-z) and higher.
struct SeatRowsDef {
    engine::Object* parent = nullptr;
    /// The middle of the front row (metres; the cushion's top).
    engine::Vec3 front{0.0f, 0.7f, 0.0f};
    int rows = 5;
    int seatsPerRow = 8;
    /// Metres between seat centres in a row.
    float spacing = 0.7f;
    /// Metres between rows, front to back, and the rise of each row.
    float rowDepth = 1.0f;
    float rowRise = 0.4f;
    engine::Colour colour{0.55f, 0.08f, 0.1f, 1.0f};
    /// Selectable seats carry a mesh collider and a SelectSeat; others are scenery only.
    bool selectable = true;
    /// What the seats look like; seatMesh() when null. Colliders always use seatMesh(), so a look
    /// changes nothing a gaze finds.
    std::shared_ptr<const engine::Mesh> look{};
    /// Arm rests and side standards of the whole block, in one object "SeatFrames" of this colour;
    /// none while its alpha is 0.
    engine::Colour frameColour{0.0f};
};
std::vector<engine::Object*> makeSeatRows(engine::Engine& engine, const SeatRowsDef& def);

/// The theatre-specific values of the shared parts.
struct TheatreDef {
    /// The seat-selection viewpoint; without seat choice the viewer sits here (plus the controller's
    /// offset).
    engine::Vec3 viewpoint{0.0f};
    engine::Quat viewpointRotation = engine::identityRotation();
    bool hasSeatSelection = true;
    /// World centre and size of the screen, metres; it faces -z.
    engine::Vec3 screenCentre{0.0f, 3.0f, 10.0f};
    engine::Vec2 screenSize{8.0f, 4.5f};
    /// The screen's frame, which is also the bare screen the picture covers while it plays.
    engine::Colour screenFrameColour{0.5f, 0.5f, 0.52f, 1.0f};
    /// The border around the picture (flat screens only); none while its alpha is 0.
    engine::Colour maskingColour{0.02f, 0.02f, 0.02f, 1.0f};
    engine::Colour indicatorColour{0.3f, 0.9f, 0.4f, 1.0f};
    /// Whether the bar offers the change-seat button (pointless without seat choice).
    bool changeSeatButton = true;
    /// How far below the picture's lower edge the subtitles may reach, metres, where the view under
    /// the screen is cut short (a stage's front, the floor): a cue's lines stand on that line, and a
    /// cue of more lines rises over the picture's lower part. Zero hangs them below the screen's frame.
    float subtitleReach = 0.0f;
    /// Nothing frames the screen: the viewer places it, nearer or farther and turned to the gaze.
    bool freeScreen = false;
    /// The largest the screen's frame may grow to in the room's frame, metres; zero keeps it within
    /// its size as built (a room built round its screen).
    engine::Vec2 roomFrame{0.0f};
};

/// What makeTheatreParts made, for the theatre builder's own additions.
struct TheatreParts {
    engine::Object* rig = nullptr;
    EnvironmentControl* control = nullptr;
    /// Between the rig and the camera: the tilt and a hall's recentring turn.
    engine::Object* viewTurn = nullptr;
    /// Under the rig, the bar's and the panels' parent.
    engine::Object* controls = nullptr;
    ScreenPlacement* placement = nullptr;
    engine::Object* camera = nullptr;
    engine::Object* screen = nullptr;
    engine::Object* player = nullptr;
    GazePointer* gaze = nullptr;
    /// The settings' hover colour, for controls added to the bar later.
    engine::Colour hoverColour{1.0f};
};

/// The rig with its controller, camera (head pose driver, VR mode), reticle and dwell progress, the
/// seat indicator template and selection viewpoint, the screen with its collider and video player,
/// the subtitle display under the screen, the control bar with its switches, the message panel, both panels,
/// the gaze pointer, the bar's visibility manager, the event system and the click sound.
TheatreParts makeTheatreParts(engine::Engine& engine, const platform::Services& services,
                              const Settings& settings, const TheatreDef& def);

/// The click-sound object, unless one survives from an earlier scene.
void ensureClickSound(engine::Engine& engine);

} // namespace app::scenes
