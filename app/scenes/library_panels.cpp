/*
 * Builds the library's video and theatre tiles, the controls that page them, and the gaze rig and
 * stage a selection screen stands on. A video tile's index is a position in
 * evening(engine).videoPaths. Tiles for every page are made at once and share places on the panel,
 * and a TilePager then shows one page at a time. The functions make objects and fill in their
 * behaviours' fields, so choosing is left to VideoTile, VideoSelect and SelectScreen.
 * addLibraryPanels takes its panels, player and switches from the EnvironmentControl, which must
 * hold them by then; makeSelectionStage goes before the tiles, since it returns their canvas.
 */
#include "scenes/library_panels.hpp"

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/animator.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "library/select_screen.hpp"
#include "library/tile_pager.hpp"
#include "library/video_select.hpp"
#include "library/video_tile.hpp"
#include "platform/services.hpp"
#include "platform/vr.hpp"
#include "scenes/engagement_parts.hpp"
#include "scenes/icons.hpp"
#include "scenes/reticle.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/environment_control.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace app::scenes {

namespace {

using namespace engine;

const Colour kCaptionColour{0.92f, 0.92f, 0.92f, 1.0f};
const Colour kPathColour{0.6f, 0.6f, 0.6f, 1.0f};
const Colour kTileColour{1.0f};
// The tile's rim; its inside is 70 % of it.
const Colour kTheatreTileColour{0.26f, 0.29f, 0.37f, 1.0f};
const Colour kFrameColour{0.32f, 0.34f, 0.4f, 1.0f};
const Colour kFavouriteColour{1.0f, 0.78f, 0.2f, 1.0f};
const Colour kNotFavouriteColour{0.35f, 0.35f, 0.38f, 1.0f};

// Tiles grow a little under the gaze; the theatre tile's class factor would shrink it to nothing.
constexpr float kTileGrowth = 1.1f;

// The picture and colour a theatre tile shows; a theatre it does not know gets the stage.
std::string theatreIcon(const std::string& scene) {
    // kClassicHall has no case here and shares the "theatres" picture with an unknown scene, while
    // theatreAccent and theatreCaption do name it. A new theatre therefore needs a look at all
    // three functions.
    if (scene == kScreeningRoom)
        return "change-seat";
    if (scene == kVoid)
        return "void";
    return "theatres";
}
Colour theatreAccent(const std::string& scene) {
    if (scene == kClassicHall)
        return {0.75f, 0.16f, 0.18f, 1.0f};
    if (scene == kScreeningRoom)
        return {0.3f, 0.65f, 0.62f, 1.0f};
    if (scene == kVoid)
        return {0.35f, 0.5f, 0.95f, 1.0f};
    // A neutral grey, so that a tile can still be built for a scene without a case above.
    return {0.7f, 0.7f, 0.7f, 1.0f};
}

// A rim for a picture of `size`, its outside corners filled dark so that the picture looks rounded on
// a dark ground.
std::shared_ptr<Texture> paintTileFrame(Vec2 size) {
    // The radius follows the shorter side, so the corners keep their proportion: a 240 x 135 tile
    // gets 135 * 0.07 = 9.45 canvas units. The panel is painted without a fill, which leaves the
    // picture visible inside the border.
    const float radius = std::min(size.x, size.y) * 0.07f;
    auto rim = paintPanel("tile-frame", {.size = size,
                                         .cornerRadius = radius,
                                         .border = std::min(size.x, size.y) * 0.018f,
                                         .fillAlpha = 0.0f,
                                         .borderAlpha = 0.9f,
                                         .pixels = 96});
    // Outside the rounded corners: opaque black, which the tint leaves black.
    const auto at = [&](int x, int y) {
        // Four bytes to a pixel, row after row. The index is computed in size_t so that a large
        // texture cannot overflow an int.
        return &rim->rgba[(std::size_t(y) * std::size_t(rim->width) + std::size_t(x)) * 4];
    };
    // The radius again, now in texture pixels. It is scaled by the height alone and used for both
    // axes, so the texture must have the same aspect as `size` or the arcs will not match the
    // painted border.
    const float r = radius * float(rim->height) / size.y;
    for (int y = 0; y < rim->height; ++y)
        for (int x = 0; x < rim->width; ++x) {
            // Distances from the pixel's centre to the nearer side and, below, to the nearer of
            // top and bottom. Folding the picture like this lets one formula serve all four
            // corners: in a row of 100 pixels, x = 0 and x = 99 both give 0.5.
            const float cx = std::min(float(x) + 0.5f, float(rim->width) - float(x) - 0.5f);
            const float cy = std::min(float(y) + 0.5f, float(rim->height) - float(y) - 0.5f);
            // A pixel lies in a corner square only if it is within r of both edges; the straight
            // rims and the inside stay as painted.
            if (cx >= r || cy >= r)
                continue;
            // The share of the pixel outside the arc around (r, r), ramped over one pixel to
            // smooth the edge. With r = 10 the outermost pixel at (0.5, 0.5) is 13.4 from that
            // centre, and 13.4 - 10 + 0.5 = 3.9 is clamped to 1. A pixel centred on the arc gets
            // 0.5.
            const float outside = std::clamp(glm::length(Vec2(r - cx, r - cy)) - r + 0.5f, 0.0f, 1.0f);
            std::uint8_t* px = at(x, y);
            const float keep = 1.0f - outside;
            // The darkened red value goes to all three channels, which relies on the painted panel
            // being grey; a coloured border would lose its hue here.
            px[0] = px[1] = px[2] = std::uint8_t(float(px[0]) * keep);
            // The larger alpha wins, so a pixel shared by border and corner keeps the border's
            // opacity and no bright seam shows between them.
            px[3] = std::uint8_t(std::max(float(px[3]), 255.0f * outside));
        }
    return rim;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "films/a.mp4" gives "a.mp4". A path without a slash comes back whole, and one that ends in a
    // slash gives an empty name.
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
    // Rounded up, so a partly filled row counts. `columns` must be above zero and `i` below
    // `count`. With 3 tiles in 2 columns, centre (0, -40) and step (460, 300) there are 2 rows:
    // tile 0 lands at (-230, 110), tile 1 at (230, 110).
    const int rows = (count + columns - 1) / columns;
    const int row = i / columns, column = i % columns;
    // The last row may be short and is centred by its own length: in the same example tile 2 is
    // alone, so inRow is 1 and it lands at (0, -190), midway under the other two. Rows go
    // downwards, hence the minus on `row`.
    const int inRow = std::min(columns, count - row * columns);
    return centre + Vec2((float(column) - float(inRow - 1) * 0.5f) * step.x,
                         (float(rows - 1) * 0.5f - float(row)) * step.y);
}

int pickedCount(Engine& engine) {
    // The list can be absent, which counts as nothing picked.
    const auto& picked = evening(engine).videoPaths;
    return picked ? static_cast<int>(picked->size()) : 0;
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
    // Until its thumbnail comes, a tile shows a film frame.
    ui::RawImage& picture = ui::makeRawImage(parent, {.name = "VideoTile " + std::to_string(def.index),
                                                      .position = def.position,
                                                      .size = def.size,
                                                      .colour = kTileColour,
                                                      .texture = paintIcon("thumbnail-placeholder")});
    // The picture's own object serves as the tile: the button and the VideoTile are added to it,
    // and the frame, labels and marker become its children. Positions below are therefore measured
    // from the picture's centre.
    Object& tile = picture.object();
    tile.addComponent<ui::Button>();
    // A thin rim with rounded corners over the picture's edge; the corners take the dark behind.
    ui::makeRawImage(tile, {.name = "Frame",
                            .anchorMin = Vec2(0.0f),
                            .anchorMax = Vec2(1.0f),
                            .size = Vec2(0.0f),
                            .colour = kFrameColour,
                            .texture = paintTileFrame(def.size),
                            .hitTestable = false});
    // The labels hang below the picture, outside the tile's `size`, so whoever lays out rows must
    // leave room for them. For a height of 225 and a font of 64, `below` is -112.5 and the title
    // reaches from about -119 to -208.5.
    const float below = -def.size.y * 0.5f;
    ui::TextLabel& title = caption(tile, "Title", {0.0f, below - def.fontSize * 0.8f},
                                   {def.size.x, def.fontSize * 1.4f}, def.fontSize, kCaptionColour);

    auto& thumbnail = tile.addComponent<VideoTile>();
    // The index ties the tile to its entry in the list of picked videos, so it must count through
    // all pages and not restart on each one.
    thumbnail.index = def.index;
    thumbnail.movieTitle = &title;
    thumbnail.animScale = kTileGrowth;
    thumbnail.theatreScene = def.theatreScene;
    thumbnail.videoplayer = def.videoplayer;
    thumbnail.movieSelectionToggle = def.movieSelectionToggle;
    thumbnail.theatreSelectionToggle = def.theatreSelectionToggle;
    // A plain pointer is kept, so the gallery has to outlive the tile.
    thumbnail.gallery = &services.gallery;

    if (def.favouriteMarker) {
        // The path starts where the title's box ends, at 1.5 font heights below the picture.
        // Continuing the example, its font is 38.4 and its box ends near -266, the lowest point of
        // a tile with a marker.
        const float pathFont = def.fontSize * 0.6f;
        ui::TextLabel& path = caption(tile, "Path", {0.0f, below - def.fontSize * 1.5f - pathFont * 0.8f},
                                      {def.size.x, pathFont * 1.4f}, pathFont, kPathColour);
        // The centre sits 0.75 of the marker's size in from the top right corner. Half of the size
        // is the marker itself, which leaves a margin of a quarter: a 400 x 225 tile gets a 49.5
        // marker at about (162.9, 75.4).
        const float markerSize = def.size.y * 0.22f;
        ui::Button& button = ui::makeButton(tile, {.name = "Favourite",
                                                   .position = def.size * 0.5f - Vec2(markerSize * 0.75f),
                                                   .size = Vec2(markerSize),
                                                   .sprite = {.texture = paintIcon("favourite")}});
        // The marker is handed the label objects, not their text, so both labels have to exist
        // before this point. That is why the path label is made first.
        auto& marker = button.object().addComponent<VideoSelect>();
        marker.videoName = &title.object();
        marker.videopath = &path.object();
        marker.favColour = kFavouriteColour;
        marker.normalColour = kNotFavouriteColour;
        // The marker's path is scene data: the picked video of its tile, none when there is none (the
        // tile then removes itself, marker and all).
        const auto& picked = evening(tile.engine()).videoPaths;
        // The sign is tested before the cast, because a negative index turned into size_t would
        // become a huge number. When the test fails, filepath and filename keep their defaults.
        if (picked && def.index >= 0 && static_cast<std::size_t>(def.index) < picked->size()) {
            marker.filepath = (*picked)[static_cast<std::size_t>(def.index)];
            marker.filename = fileNameOf(*marker.filepath);
        }
    }
    return tile;
}

Object& makeTheatreTile(Object& parent, const Settings& settings, const TheatreTileDef& def) {
    (void)settings;
    ui::Image& background =
        ui::makeImage(parent, {.name = "TheatreTile " + def.scene,
                               .position = def.position,
                               .size = def.size,
                               .colour = kTheatreTileColour,
                               .sprite = {.texture = paintPanel("tile", {.size = def.size,
                                                                         .cornerRadius = def.size.y * 0.08f,
                                                                         .border = def.size.y * 0.012f,
                                                                         .fillGrey = 0.7f,
                                                                         .shade = 0.9f})}});
    Object& tile = background.object();
    tile.addComponent<ui::Button>();
    // The theatre's picture above its name, and a band of its colour along the top.
    const Vec2 band{def.size.x * 0.84f, def.size.y * 0.035f};
    ui::makeImage(tile,
                  {.name = "Accent",
                   .position = {0.0f, def.size.y * 0.5f - def.size.y * 0.08f},
                   .size = band,
                   .colour = theatreAccent(def.scene),
                   .sprite = {.texture = paintPanel("band", {.size = band, .cornerRadius = band.y * 0.5f})},
                   .hitTestable = false});
    // Under the band the picture, in the tile's width; the name in the strip below it.
    const float captionHeight = def.fontSize * 1.5f;
    const float pictureTop = def.size.y * 0.5f - def.size.y * 0.12f;
    const float pictureBottom = -def.size.y * 0.5f + captionHeight + def.size.y * 0.04f;
    const Vec2 pictureSize{def.size.x * 0.9f, pictureTop - pictureBottom};
    const Vec2 pictureCentre{0.0f, (pictureTop + pictureBottom) * 0.5f};
    if (def.picture) {
        ui::RawImage& picture = ui::makeRawImage(tile, {.name = "Picture",
                                                        .position = pictureCentre,
                                                        .size = pictureSize,
                                                        .colour = kTileColour,
                                                        .texture = def.picture,
                                                        .hitTestable = false});
        // Cut to the place's shape round the middle, rather than squashed into it.
        const float place = pictureSize.x / pictureSize.y;
        // At least 1 for either side, so an empty texture does not divide by zero.
        const float image = float(std::max(def.picture->width, 1)) / float(std::max(def.picture->height, 1));
        // The share of the image that stays visible on each axis. The place above is 2.67 wide to
        // 1 high; a 16:9 image (1.78) is too tall for it, so the full width and 0.67 of the height
        // are kept, from v = 0.17 to 0.83. A wider image loses its sides instead.
        const Vec2 kept = place > image ? Vec2(1.0f, image / place) : Vec2(place / image, 1.0f);
        picture.uvMin = (Vec2(1.0f) - kept) * 0.5f;
        picture.uvMax = picture.uvMin + kept;
        // The picture's corners rounded like the tile's own.
        ui::makeRawImage(tile, {.name = "Frame",
                                .position = pictureCentre,
                                .size = pictureSize,
                                .colour = kTheatreTileColour,
                                .texture = paintTileFrame(pictureSize),
                                .hitTestable = false});
    } else {
        // An icon is drawn square and whole, so it takes 0.8 of the place's height (108 of 135),
        // limited by the width, and needs neither cropping nor a frame.
        ui::makeRawImage(tile, {.name = "Picture",
                                .position = pictureCentre,
                                .size = Vec2(std::min(pictureSize.y * 0.8f, pictureSize.x)),
                                .colour = {0.85f, 0.87f, 0.92f, 0.9f},
                                .texture = paintIcon(theatreIcon(def.scene)),
                                .hitTestable = false});
    }
    // The strip lies 3 % above the tile's lower edge while the picture starts 4 % above the
    // strip's height, so the two stay 1 % of the tile apart. Both use captionHeight and have to
    // change together.
    caption(tile, "Title", {0.0f, -def.size.y * 0.5f + captionHeight * 0.5f + def.size.y * 0.03f},
            {def.size.x * 0.92f, captionHeight}, def.fontSize, kCaptionColour)
        .text = theatreCaption(def.scene);
    auto& select = tile.addComponent<SelectScreen>();
    select.scene = def.scene;
    select.animScale = kTileGrowth;
    return tile;
}

std::vector<Object*> addVideoGallery(Engine& engine, const VideoGalleryDef& def,
                                     const platform::Services& services, const Settings& settings) {
    std::vector<Object*> tiles;
    // Without a panel there is nothing to build on, so neither tiles nor pager are made.
    if (def.panel == nullptr)
        return tiles;
    const int count = pickedCount(engine);
    // The place comes from the index within the page, the tile's index from the whole list: video
    // 7 is slot 1 of the second page, at (0, 90), exactly over video 1. The grid is given the full
    // page size and not the number of videos left, so a short last page fills from the top left
    // and does not re-centre.
    for (int i = 0; i < count; ++i)
        tiles.push_back(&makeVideoTile(*def.panel, services, settings,
                                       {.index = i,
                                        .position = gridPlace(i % kGalleryPageSize, 3, kGalleryPageSize,
                                                              {0.0f, -40.0f}, {280.0f, 260.0f}),
                                        .size = {240.0f, 135.0f},
                                        .fontSize = 20.0f,
                                        .theatreScene = true,
                                        .videoplayer = def.videoplayer,
                                        .movieSelectionToggle = def.movieSelectionToggle,
                                        .theatreSelectionToggle = def.theatreSelectionToggle}));
    // The figures fit the grid above: tiles reach 400 to either side and the controls begin at
    // 445. The lowest titles end at -267.5 and the page number's box starts at -280. The pager is
    // added even when nothing was picked.
    addTilePager(*def.panel, tiles, kGalleryPageSize, settings,
                 {.controlX = 490.0f, .controlY = -40.0f, .controlSize = {90.0f, 400.0f}, .labelY = -308.0f,
                  .fontSize = 40.0f});
    return tiles;
}

std::vector<Object*> addTheatrePanel(Engine& engine, Object& panel, const Settings& settings,
                                     platform::MediaGallery* pictures) {
    // The tile of the theatre the panel is in would remove itself and leave a gap: the others are laid
    // out as if it had never been, two to a row, large enough for their pictures and names to read.
    std::vector<std::string> offered;
    // If the active scene is not in kTheatres, all of them are offered.
    for (std::string_view theatre : kTheatres)
        if (theatre != engine.activeSceneName())
            offered.emplace_back(theatre);
    std::vector<Object*> tiles;
    const int count = static_cast<int>(offered.size());
    // All tiles show at once, without a pager. `count` is the number actually offered, so an odd
    // last tile is centred in its row. A missing gallery passes a null picture, which makes the
    // tile fall back on its icon.
    for (int i = 0; i < count; ++i)
        tiles.push_back(&makeTheatreTile(panel, settings,
                                         {.scene = offered[static_cast<std::size_t>(i)],
                                          .position = gridPlace(i, 2, count, {0.0f, -40.0f}, {460.0f, 300.0f}),
                                          .size = {400.0f, 225.0f},
                                          .fontSize = 36.0f,
                                          .picture = pictures != nullptr
                                                         ? pictures->appPicture(offered[static_cast<std::size_t>(i)])
                                                         : nullptr}));
    return tiles;
}

TilePager& addTilePager(Object& parent, const std::vector<Object*>& tiles, int pageSize, const Settings& settings,
                        const TilePagerDef& def) {
    auto& pager = parent.addComponent<TilePager>();
    // The order of `tiles` is handed on unchanged, so it has to be the order in which the pages
    // should run.
    for (Object* tile : tiles)
        pager.tiles.push_back(tile->ref());
    pager.pageSize = pageSize;
    ui::TransitionColours colours;
    colours.highlighted = settings.hoverColour;
    // Both controls come from one recipe, with `side` as -1 or 1 mirroring them about the parent's
    // centre. The arrow is sized from the shorter side, so a 90 x 400 control gets one of 63 that
    // stays inside it.
    const auto control = [&](std::string name, float side, std::string_view icon) -> Object& {
        ui::Button& button = ui::makeButton(
            parent, {.name = std::move(name),
                     .position = {side * def.controlX, def.controlY},
                     .size = def.controlSize,
                     .colour = kFrameColour,
                     .sprite = {.texture = paintPanel("page-control", {.size = def.controlSize,
                                                                       .cornerRadius = def.controlSize.x * 0.3f,
                                                                       .shade = 0.8f})},
                     .colours = colours});
        const float arrow = std::min(def.controlSize.x, def.controlSize.y) * 0.7f;
        ui::makeRawImage(button.object(), {.name = "Icon",
                                           .size = Vec2(arrow),
                                           .colour = kCaptionColour,
                                           .texture = paintIcon(icon),
                                           .hitTestable = false});
        return button.object();
    };
    pager.previous = &control("PreviousPage", -1.0f, "page-previous");
    pager.next = &control("NextPage", 1.0f, "page-next");
    pager.pageLabel = &caption(parent, "PageNumber", {0.0f, def.labelY}, {600.0f, def.fontSize * 1.4f},
                               def.fontSize, kPathColour);
    // The first page at once, so that no frame shows every tile at the same time.
    pager.showPage(0);
    return pager;
}

void addLibraryPanels(Engine& engine, EnvironmentControl& control, const platform::Services& services,
                      const Settings& settings) {
    // The gallery's panel may be null because addVideoGallery checks it; addTheatrePanel takes a
    // reference, so its panel is checked here. The returned lists are dropped, as the parents and
    // the pager hold what is needed.
    addVideoGallery(engine,
                    {.panel = control.videoGallery.get(),
                     .videoplayer = control.videoPlayer.get(),
                     .movieSelectionToggle = control.videoGalleryToggle.get(),
                     .theatreSelectionToggle = control.theatreGalleryToggle.get()},
                    services, settings);
    if (Object* panel = control.theatreObj.get())
        addTheatrePanel(engine, *panel, settings, &services.gallery);
}

GazeRig makeGazeRig(Engine& engine, const platform::Services& services, const Settings& settings, Vec3 eye) {
    GazeRig out;
    // The rig carries the eye position and the camera is its child without an offset. The head
    // pose is driven on the camera alone, so head movement is added to the rig's place and does
    // not overwrite it.
    Object& rig = engine.createObject({.name = "Rig", .position = eye});
    Object& camera = engine.createObject(
        {.name = "View Camera", .tag = std::string(Camera::kViewCameraTag), .parent = &rig});
    camera.addComponent<Camera>().fieldOfView = 90.0f;
    services.vr.addHeadPoseDriver(camera);
    services.vr.addVrMode(rig);
    out.rig = &rig;
    out.camera = &camera;

    // makeReticle's result is a temporary; the reference is to the image its `dwell` points to,
    // which must not be null and is used again for the gaze pointer's progress below.
    ui::Image& dwell = *makeReticle(engine, camera, settings).dwell;

    auto& events = engine.createObject("EventSystem").addComponent<ui::EventSystem>();
    // Finds the Camera added above; were the event system set up before that, it would get null.
    events.eventCamera = camera.getComponent<Camera>();
    const platform::EyeSize size = services.vr.eyeRenderTargetSize();
    events.screenSize = Vec2(float(size.width), float(size.height));

    auto& gaze = engine.createObject("GazePointer").addComponent<GazePointer>();
    gaze.loadingTime = settings.dwellTime;
    gaze.vr = &services.vr;
    // These screens have no seats.
    gaze.canSelect3d = false;
    fillDwellBar(gaze, dwell);
    // The animator sits on the dwell image itself and gets its "Dwell" state before
    // bindDwellProgress connects it to the gaze pointer.
    auto& dwellAnimator = dwell.object().addComponent<Animator>();
    dwellAnimator.addState({.name = "Dwell"});
    bindDwellProgress(engine, gaze, dwellAnimator);
    out.gaze = &gaze;
    return out;
}

engine::ui::Canvas& makeSelectionStage(engine::Engine& engine, const platform::Services& services,
                                       const Settings& settings, const SelectionStageDef& def) {
    // The rig comes first because the canvas, the floor and the glow are all placed from its
    // position.
    const GazeRig rig = makeGazeRig(engine, services, settings);
    const engine::Vec3 eye = rig.rig->transform().position();
    engine::ui::Canvas& canvas = engine::ui::makeCanvas(
        engine,
        {.name = def.canvasName, .position = eye + engine::Vec3(0.0f, 0.0f, 2.0f), .size = def.canvasSize});
    faceViewer(canvas.object());
    // A dark rounded ground behind the tiles, so that they sit on something rather than in nothing.
    auto& ground = canvas.object().addComponent<engine::ui::Image>();
    ground.colour = {0.05f, 0.055f, 0.075f, 0.92f};
    ground.sprite.texture =
        paintPanel("ground", {.size = def.canvasSize, .cornerRadius = 60.0f, .shade = 0.7f});
    // The ground covers the whole canvas; as a target it could catch the gaze between the tiles.
    ground.hitTestable = false;
    // Lit only by itself: the tiles float in darkness over a faint pool of light round the viewer.
    addAmbientRefresh(makeSolid(engine, {.name = "Floor",
                                    .position = {eye.x, 0.0f, eye.z + 1.0f},
                                    .mesh = boxMesh({6.0f, 0.05f, 6.0f}),
                                    .colour = {0.05f, 0.05f, 0.07f, 1.0f}}));
    // Raised to 0.03, more than half of the floor box's 0.05 thickness, so that the glow does not
    // share a plane with the floor and flicker.
    engine::Object& pool =
        engine.createObject({.name = "FloorGlow", .position = {eye.x, 0.03f, eye.z + 0.6f}});
    for (int i = 0; i < 6; ++i) {
        // Six rings, each 0.5 further out than the last, so they join without gaps. `fade` falls
        // from 1 to 1/6 and not to 0, so red goes from 0.08 in the middle to 0.03 at the rim. They
        // are unlit, which leaves these colours independent of the scene's lights.
        const float fade = 1.0f - float(i) / 6.0f;
        makeSolid(engine,
                  {.name = "Glow",
                   .parent = &pool,
                   .mesh = ringMesh(0.5f * float(i), 0.5f, 64),
                   .colour = {0.02f + 0.06f * fade, 0.022f + 0.065f * fade, 0.03f + 0.085f * fade, 1.0f}})
            .getComponent<engine::MeshRenderer>()
            ->lit = false;
    }
    engine::ui::makeTextLabel(canvas.object(),
                              {.name = "Heading",
                               .position = {0.0f, def.headingY},
                               .size = {1200.0f, 84.0f},
                               .text = def.heading,
                               .fontSize = 64.0f,
                               .colour = {0.95f, 0.95f, 0.97f, 1.0f},
                               .horizontalAlignment = engine::ui::HorizontalAlignment::Centre,
                               .verticalAlignment = engine::ui::VerticalAlignment::Middle});
    return canvas;
}

} // namespace app::scenes
