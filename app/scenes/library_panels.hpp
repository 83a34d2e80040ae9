#pragma once

#include "engine/math.hpp"
#include "settings.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
struct Texture;
namespace ui {
class Canvas;
}
} // namespace engine
namespace platform {
class MediaGallery;
struct Services;
} // namespace platform

namespace app {
class EnvironmentControl;
class GazePointer;
class TilePager;
class ToggleSwitch;
} // namespace app

// The library's tiles as the screens and the theatres lay them out, and the gaze rig of the two
// selection screens.
//
// Object names: a video tile is "VideoTile <i>" (raw image, button, VideoTile) with the children
// "Frame" (its rounded rim), "Title", "Path" and "Favourite" (image, button, VideoSelect); a theatre
// tile is "TheatreTile <scene>" (image, button, SelectScreen) with the children "Accent" (a band of
// the theatre's colour), "Picture" (with a "Frame" when it is the theatre's picture, not its icon) and
// "Title". Paged tiles share their parent with "PreviousPage" and "NextPage" (buttons, each with an
// "Icon") and "PageNumber". Decorations are never ray-cast targets. The gaze rig
// is "Rig" (VR mode) > "View Camera" > "ReticleCanvas" > "Reticle", "DwellProgress"; then
// "EventSystem" and "GazePointer". A selection stage adds "Floor" and "FloorGlow".

namespace app::scenes {

/// A video tile of `size` canvas units at `position` on `parent` (a canvas or an element).
struct VideoTileDef {
    int index = 0;
    engine::Vec2 position{0.0f};
    engine::Vec2 size{400.0f, 225.0f};
    float fontSize = 24.0f;
    /// Adds the favourite marker and the path label (the selection screen).
    bool favouriteMarker = false;
    /// Inside a theatre: the player's object and the two panel switches that a choice closes.
    bool theatreScene = false;
    engine::Object* videoplayer = nullptr;
    ToggleSwitch* movieSelectionToggle = nullptr;
    ToggleSwitch* theatreSelectionToggle = nullptr;
};
engine::Object& makeVideoTile(engine::Object& parent, const platform::Services& services,
                              const Settings& settings, const VideoTileDef& def);

/// A theatre tile loading `scene`: a picture of the theatre above its caption.
struct TheatreTileDef {
    std::string scene{};
    engine::Vec2 position{0.0f};
    engine::Vec2 size{400.0f, 225.0f};
    float fontSize = 32.0f;
    /// The theatre as it looks (platform::MediaGallery::appPicture); null shows its icon instead.
    std::shared_ptr<engine::Texture> picture{};
};
engine::Object& makeTheatreTile(engine::Object& parent, const Settings& settings, const TheatreTileDef& def);

/// The caption a theatre tile shows for a theatre scene; the name itself for one it does not know.
std::string theatreCaption(const std::string& scene);

/// Where a TilePager's controls go on the tiles' parent: the previous and next control at -controlX
/// and controlX, the page number under the tiles.
struct TilePagerDef {
    float controlX = 0.0f;
    float controlY = 0.0f;
    engine::Vec2 controlSize{100.0f, 400.0f};
    float labelY = 0.0f;
    float fontSize = 40.0f;
};
/// A TilePager on `parent` over `tiles` with its controls "PreviousPage" and "NextPage" (buttons, each
/// with an "Icon") and its label "PageNumber", showing the first page.
TilePager& addTilePager(engine::Object& parent, const std::vector<engine::Object*>& tiles, int pageSize,
                        const Settings& settings, const TilePagerDef& def);

/// Video tiles on a page of the theatre's gallery: two rows of three.
inline constexpr int kGalleryPageSize = 6;

/// The video gallery inside a theatre: one video tile per picked video (indices from 0), kGalleryPageSize
/// to a page in rows of three, and a TilePager, on `panel`, a 1100 x 700 canvas whose top 100 units
/// hold its title.
struct VideoGalleryDef {
    engine::Object* panel = nullptr;
    engine::Object* videoplayer = nullptr;
    ToggleSwitch* movieSelectionToggle = nullptr;
    ToggleSwitch* theatreSelectionToggle = nullptr;
};
/// The tiles made, in index order.
std::vector<engine::Object*> addVideoGallery(engine::Engine& engine, const VideoGalleryDef& def,
                                             const platform::Services& services, const Settings& settings);

/// The theatre panel inside a theatre: one theatre tile per scenes::kTheatres but the active scene, two
/// to a row, evenly spaced on `panel` (a canvas like the gallery's), each with its picture from
/// `pictures` when there is one.
std::vector<engine::Object*> addTheatrePanel(engine::Engine& engine, engine::Object& panel,
                                             const Settings& settings,
                                             platform::MediaGallery* pictures = nullptr);

/// Both panels, into the controller's videoGallery and theatreObj with its player and switches.
void addLibraryPanels(engine::Engine& engine, EnvironmentControl& control, const platform::Services& services,
                      const Settings& settings);

/// What makeGazeRig made.
struct GazeRig {
    engine::Object* rig = nullptr;
    engine::Object* camera = nullptr;
    GazePointer* gaze = nullptr;
};
/// A head-tracked view camera at `eye` on a rig with the VR mode, its reticle and dwell progress, an
/// event system that sees one eye's image, and a gaze pointer without the seat check.
GazeRig makeGazeRig(engine::Engine& engine, const platform::Services& services, const Settings& settings,
                    engine::Vec3 eye = {0.0f, 1.2f, 0.0f});

/// How a selection screen's stage looks: its canvas, a heading above the tiles.
struct SelectionStageDef {
    std::string canvasName;
    engine::Vec2 canvasSize{2000.0f, 1000.0f};
    std::string heading;
    float headingY = 0.0f;
};
/// The stage both selection screens share: the gaze rig, a canvas two metres ahead at eye height that
/// keeps facing the viewer (a canvas unit is a millimetre), a dark self-lit floor and the heading.
/// Returns the canvas the tiles go on.
engine::ui::Canvas& makeSelectionStage(engine::Engine& engine, const platform::Services& services,
                                       const Settings& settings, const SelectionStageDef& def);

} // namespace app::scenes
