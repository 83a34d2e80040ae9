#include "scenes/library_panels.hpp"

#include "engine/animator.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "flow/storage_scenemanager.hpp"
#include "gaze/eye_raycaster.hpp"
#include "gaze/my_custom_toggle.hpp"
#include "library/select_screen.hpp"
#include "library/set_thumbnail.hpp"
#include "library/video_select.hpp"
#include "platform/services.hpp"
#include "platform/vr.hpp"
#include "scenes/engagement_parts.hpp"
#include "scenes/icons.hpp"
#include "scenes/reticle.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/environment_control.hpp"

#include <algorithm>
#include <memory>

namespace app::scenes {

namespace {

using namespace engine;

const Colour kCaptionColour{0.92f, 0.92f, 0.92f, 1.0f};
const Colour kPathColour{0.6f, 0.6f, 0.6f, 1.0f};
const Colour kTileColour{1.0f};
const Colour kTheatreTileColour{0.18f, 0.2f, 0.26f, 1.0f};
const Colour kFavouriteColour{1.0f, 0.78f, 0.2f, 1.0f};
const Colour kNotFavouriteColour{0.35f, 0.35f, 0.38f, 1.0f};

// Tiles grow a little under the gaze; the theatre tile's class factor would shrink it to nothing.
constexpr float kTileGrowth = 1.1f;

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ui::TextLabel& caption(Object& parent, std::string name, Vec2 position, Vec2 size, float fontSize,
                       Colour colour) {
    return ui::makeTextLabel(parent, {.name = std::move(name),
                                      .position = position,
                                      .size = size,
                                      .fontSize = fontSize,
                                      .colour = colour,
                                      .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                      .verticalAlignment = ui::VerticalAlignment::Middle,
                                      .wrap = false});
}

// Rows of `columns` places centred on `centre`, `step` canvas units apart.
Vec2 gridPlace(int i, int columns, int count, Vec2 centre, Vec2 step) {
    const int rows = (count + columns - 1) / columns;
    const int row = i / columns, column = i % columns;
    const int inRow = std::min(columns, count - row * columns);
    return centre + Vec2((float(column) - float(inRow - 1) * 0.5f) * step.x,
                         (float(rows - 1) * 0.5f - float(row)) * step.y);
}

} // namespace

std::string theatreCaption(const std::string& scene) {
    if (scene == kClassicHall)
        return "Classic hall";
    if (scene == kScreeningRoom)
        return "Screening room";
    if (scene == kVoid)
        return "The void";
    return scene;
}

Object& makeVideoTile(Object& parent, const platform::Services& services, const Settings& settings,
                      const VideoTileDef& def) {
    (void)settings;
    ui::RawImage& picture = ui::makeRawImage(parent, {.name = "VideoTile " + std::to_string(def.index),
                                                      .position = def.position,
                                                      .size = def.size,
                                                      .colour = kTileColour});
    Object& tile = picture.object();
    tile.addComponent<ui::Button>();
    const float below = -def.size.y * 0.5f;
    ui::TextLabel& title = caption(tile, "Title", {0.0f, below - def.fontSize * 0.8f},
                                   {def.size.x, def.fontSize * 1.4f}, def.fontSize, kCaptionColour);

    auto& thumbnail = tile.addComponent<setThumbnail>();
    thumbnail.index = def.index;
    thumbnail.movieTitle = &title;
    thumbnail.animScale = kTileGrowth;
    thumbnail.theatreScene = def.theatreScene;
    thumbnail.videoplayer = def.videoplayer;
    thumbnail.movieSelectionToggle = def.movieSelectionToggle;
    thumbnail.theatreSelectionToggle = def.theatreSelectionToggle;
    thumbnail.gallery = &services.gallery;

    if (def.favouriteMarker) {
        const float pathFont = def.fontSize * 0.6f;
        ui::TextLabel& path = caption(tile, "Path", {0.0f, below - def.fontSize * 1.5f - pathFont * 0.8f},
                                      {def.size.x, pathFont * 1.4f}, pathFont, kPathColour);
        const float markerSize = def.size.y * 0.22f;
        ui::Button& button = ui::makeButton(tile, {.name = "Favourite",
                                                   .position = def.size * 0.5f - Vec2(markerSize * 0.75f),
                                                   .size = Vec2(markerSize)});
        auto& marker = button.object().addComponent<videoSelect>();
        marker.videoName = &title.object();
        marker.videopath = &path.object();
        marker.favColor = kFavouriteColour;
        marker.normalColor = kNotFavouriteColour;
        // The marker's path is scene data: the picked video of its tile, none when there is none (the
        // tile then removes itself, marker and all).
        const auto& picked = StorageScenemanager::videoPaths;
        if (picked && def.index >= 0 && static_cast<std::size_t>(def.index) < picked->size()) {
            marker.filepath = (*picked)[static_cast<std::size_t>(def.index)];
            marker.filename = fileNameOf(*marker.filepath);
        }
    }
    return tile;
}

Object& makeTheatreTile(Object& parent, const Settings& settings, const TheatreTileDef& def) {
    (void)settings;
    ui::Image& background = ui::makeImage(parent, {.name = "TheatreTile " + def.scene,
                                                   .position = def.position,
                                                   .size = def.size,
                                                   .colour = kTheatreTileColour});
    Object& tile = background.object();
    tile.addComponent<ui::Button>();
    caption(tile, "Title", {0.0f, 0.0f}, def.size, def.fontSize, kCaptionColour);
    auto& select = tile.addComponent<SelectScreen>();
    select.scene = def.scene;
    select.animScale = kTileGrowth;
    return tile;
}

std::vector<Object*> addVideoGallery(Engine& engine, const VideoGalleryDef& def,
                                     const platform::Services& services, const Settings& settings) {
    (void)engine;
    std::vector<Object*> tiles;
    if (def.panel == nullptr)
        return tiles;
    for (int i = 0; i < def.tiles; ++i)
        tiles.push_back(
            &makeVideoTile(*def.panel, services, settings,
                           {.index = i,
                            .position = gridPlace(i, 3, def.tiles, {0.0f, -40.0f}, {280.0f, 260.0f}),
                            .size = {240.0f, 135.0f},
                            .fontSize = 20.0f,
                            .theatreScene = true,
                            .videoplayer = def.videoplayer,
                            .movieSelectionToggle = def.movieSelectionToggle,
                            .theatreSelectionToggle = def.theatreSelectionToggle}));
    return tiles;
}

std::vector<Object*> addTheatrePanel(Engine& engine, Object& panel, const Settings& settings) {
    (void)engine;
    std::vector<Object*> tiles;
    const int count = static_cast<int>(kTheatres.size());
    for (int i = 0; i < count; ++i)
        tiles.push_back(
            &makeTheatreTile(panel, settings,
                             {.scene = std::string(kTheatres[static_cast<std::size_t>(i)]),
                              .position = gridPlace(i, 3, count, {0.0f, -40.0f}, {280.0f, 260.0f}),
                              .size = {240.0f, 135.0f},
                              .fontSize = 26.0f}));
    return tiles;
}

void addLibraryPanels(Engine& engine, EnvironmentControl& control, const platform::Services& services,
                      const Settings& settings) {
    addVideoGallery(engine,
                    {.panel = control.videoGallery.get(),
                     .videoplayer = control.videoPlayer.get(),
                     .movieSelectionToggle = control.videoGalleryToggle.get(),
                     .theatreSelectionToggle = control.theatreGalleryToggle.get()},
                    services, settings);
    if (Object* panel = control.theatreObj.get())
        addTheatrePanel(engine, *panel, settings);
}

GazeRig makeGazeRig(Engine& engine, const platform::Services& services, const Settings& settings, Vec3 eye) {
    GazeRig out;
    Object& rig = engine.createObject({.name = "Rig", .position = eye});
    Object& camera = engine.createObject(
        {.name = "Main Camera", .tag = std::string(Camera::kMainCameraTag), .parent = &rig});
    camera.addComponent<Camera>().fieldOfView = 90.0f;
    services.vr.addHeadPoseDriver(camera);
    services.vr.addVrMode(rig);
    out.rig = &rig;
    out.camera = &camera;

    ui::Image& dwell = *makeReticle(engine, camera, settings).dwell;

    auto& events = engine.createObject("EventSystem").addComponent<ui::EventSystem>();
    events.eventCamera = camera.getComponent<Camera>();
    const platform::EyeSize size = services.vr.eyeRenderTargetSize();
    events.screenSize = Vec2(float(size.width), float(size.height));

    auto& gaze = engine.createObject("GazePointer").addComponent<EyeRaycaster>();
    gaze.m_loadingTime = settings.dwellTime;
    gaze.vr = &services.vr;
    // These screens have no seats.
    gaze.CanSelect3d = false;
    fillDwellBar(gaze, dwell);
    auto& dwellAnimator = dwell.object().addComponent<Animator>();
    dwellAnimator.addState({.name = "Dwell"});
    bindDwellProgress(engine, gaze, dwellAnimator);
    out.gaze = &gaze;
    return out;
}

engine::ui::Canvas& makeSelectionStage(engine::Engine& engine, const platform::Services& services,
                                       const Settings& settings, const SelectionStageDef& def) {
    const GazeRig rig = makeGazeRig(engine, services, settings);
    const engine::Vec3 eye = rig.rig->transform().position();
    engine::ui::Canvas& canvas = engine::ui::makeCanvas(
        engine,
        {.name = def.canvasName, .position = eye + engine::Vec3(0.0f, 0.0f, 2.0f), .size = def.canvasSize});
    faceViewer(canvas.object());
    // Lit only by itself: the tiles float in darkness.
    addDynamicGI(makeSolid(engine, {.name = "Floor",
                                    .position = {eye.x, 0.0f, eye.z + 1.0f},
                                    .mesh = boxMesh({6.0f, 0.05f, 6.0f}),
                                    .colour = {0.05f, 0.05f, 0.07f, 1.0f}}));
    engine::ui::makeTextLabel(canvas.object(),
                              {.name = "Heading",
                               .position = {0.0f, def.headingY},
                               .size = {1200.0f, 70.0f},
                               .text = def.heading,
                               .fontSize = 56.0f,
                               .colour = {0.92f, 0.92f, 0.92f, 1.0f},
                               .horizontalAlignment = engine::ui::HorizontalAlignment::Centre,
                               .verticalAlignment = engine::ui::VerticalAlignment::Middle});
    return canvas;
}

} // namespace app::scenes
