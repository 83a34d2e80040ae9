#include "scenes/theatre_parts.hpp"

#include "controls/click_sound.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "gaze/hover_buttons.hpp"
#include "platform/services.hpp"
#include "platform/video_player.hpp"
#include "platform/vr.hpp"
#include "scenes/bar_controls.hpp"
#include "scenes/engagement_parts.hpp"
#include "scenes/icons.hpp"
#include "scenes/reticle.hpp"
#include "scenes/shapes.hpp"
#include "scenes/subtitle_display.hpp"
#include "theatre/audio_manager.hpp"
#include "theatre/audio_track_options.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/gaze_manager.hpp"
#include "theatre/select_seat.hpp"
#include "theatre/video_error_notice.hpp"
#include "theatre/video_manager.hpp"
#include "theatre/video_seek_bar.hpp"
#include "theatre/video_seek_bar_controller.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::scenes {

namespace {

using namespace engine;

// Binds a control's event to an operation of a behaviour through a weak reference: the behaviour may
// go before the control.
template <class T, class... Args> void bind(Event<Args...>& event, T& target, void (T::*operation)()) {
    event.addListener([ref = Ref<T>(target), operation](Args...) {
        if (T* t = ref.get())
            (t->*operation)();
    });
}

const Colour kWhite{1.0f};
const Colour kPanelColour{0.06f, 0.065f, 0.08f, 0.9f};
const Colour kLabelColour = kBarTextColour;

ui::TextLabel& makeLabel(Object& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                         float fontSize,
                         ui::HorizontalAlignment alignment = ui::HorizontalAlignment::Centre) {
    return ui::makeTextLabel(parent, {.name = std::move(name),
                                      .position = position,
                                      .size = size,
                                      .text = std::move(text),
                                      .fontSize = fontSize,
                                      .colour = kLabelColour,
                                      .horizontalAlignment = alignment,
                                      .verticalAlignment = ui::VerticalAlignment::Middle});
}

// A world canvas under `parent` at a local placement; one canvas unit is a millimetre.
ui::Canvas& makePanelCanvas(Engine& engine, Object& parent, std::string name, Vec3 position, Quat rotation,
                            Vec2 size, bool active) {
    ui::Canvas& canvas = ui::makeCanvas(engine, {.name = std::move(name),
                                                 .parent = &parent,
                                                 .position = position,
                                                 .rotation = rotation,
                                                 .size = size});
    auto& background = canvas.object().addComponent<ui::Image>();
    background.colour = kPanelColour;
    background.sprite.texture = paintPanel("panel", {.size = size, .cornerRadius = 36.0f, .shade = 0.75f});
    if (!active)
        canvas.object().setActive(false);
    return canvas;
}

// Turns a panel beside the viewer to face the eye.
Quat facingEye(Vec3 localPosition) {
    return glm::angleAxis(std::atan2(localPosition.x, localPosition.z), kUp) *
           glm::angleAxis(std::atan2(-localPosition.y, glm::length(Vec2(localPosition.x, localPosition.z))),
                          kRight);
}

// The picture of a child graphic that a builder made (a slider's "Fill" or "Handle").
void setSprite(Object& control, std::string_view child, std::shared_ptr<Texture> texture) {
    for (Transform* t : control.transform().children())
        if (t->object().name() == child)
            if (auto* image = t->object().getComponent<ui::Image>())
                image->sprite.texture = texture;
}

// A dark drop-down with a note at its left and its list in the same colours.
void dressDropdown(ui::Dropdown& dropdown, Vec2 size, const Settings& settings) {
    Object& object = dropdown.object();
    object.getComponent<ui::Image>()->sprite.texture =
        paintPanel("field", {.size = size, .cornerRadius = 12.0f, .shade = 0.8f});
    const float icon = size.y * 0.5f;
    ui::makeRawImage(object, {.name = "Icon",
                              .position = {-size.x * 0.5f + icon, 0.0f},
                              .size = Vec2(icon),
                              .colour = kLabelColour,
                              .texture = paintIcon("audio-track"),
                              .raycastTarget = false});
    if (ui::TextLabel* caption = dropdown.captionText.get())
        if (ui::UiRect* rect = caption->rectTransform()) {
            rect->setOffset({icon * 0.75f + 4.0f, 0.0f});
            rect->setExtraSize({-icon * 1.5f - 16.0f, 0.0f});
        }
    dropdown.listColour = {0.14f, 0.15f, 0.18f, 0.97f};
    dropdown.itemColour = {0.2f, 0.21f, 0.25f, 1.0f};
    ui::TransitionColours items = dropdown.itemColours;
    items.highlighted = settings.hoverColour;
    dropdown.itemColours = items;
}

struct ControlBar {
    Object* bar = nullptr;
    ToggleSwitch* lights = nullptr;
    ToggleSwitch* subtitles = nullptr;
    ToggleSwitch* mute = nullptr;
    ToggleSwitch* videoGallery = nullptr;
    ToggleSwitch* theatrePanel = nullptr;
    ui::Slider* volume = nullptr;
    ui::Dropdown* tracks = nullptr;
};

// The playback bar below the line of sight, under the rig so that it follows the viewer to the seat.
// A look at it passes over the (then disabled) seats into the floor, which has no collider, so the bar
// stays shown while it is used.
ControlBar makeControlBar(Engine& engine, Object& rig, const Settings& settings, EnvironmentControl& control,
                          platform::VideoPlayer& player, bool changeSeatButton) {
    const Vec3 place{0.0f, -0.55f, 1.2f};
    ui::Canvas& canvas =
        makePanelCanvas(engine, rig, "VideoControls", place, facingEye(place), {1000.0f, 420.0f}, true);
    Object& bar = canvas.object();
    ControlBar out{.bar = &bar};

    // Row 1: elapsed time, progress, total time. The progress bar only shows; the gaze passes it.
    ui::TextLabel& elapsed =
        makeLabel(bar, "ElapsedTime", {-437.0f, 170.0f}, {124.0f, 34.0f}, "00:00", 24.0f);
    ui::TextLabel& total = makeLabel(bar, "TotalTime", {437.0f, 170.0f}, {124.0f, 34.0f}, "00:00:00", 24.0f);
    ui::Slider& progress = ui::makeSlider(bar, {.name = "ProgressBar",
                                                .position = {0.0f, 170.0f},
                                                .size = {740.0f, 12.0f},
                                                .colour = {1.0f, 1.0f, 1.0f, 0.22f},
                                                .fillColour = settings.hoverColour,
                                                .interactable = false});
    for (ui::Graphic* g : progress.object().getComponents<ui::Graphic>())
        g->raycastTarget = false;
    const auto track = paintPanel("track", {.size = {740.0f, 12.0f}, .cornerRadius = 6.0f, .pixels = 16});
    progress.object().getComponent<ui::Image>()->sprite.texture = track;
    setSprite(progress.object(), "Fill", track);

    // Row 2: the seek bar, dragged by the gaze; its collider is what its hover colour tests. It shows
    // as a faint band with a line through it, lit by the hover colour while the gaze is on it.
    ui::Slider& seek = ui::makeSlider(bar, {.name = "SeekBar",
                                            .position = {0.0f, 115.0f},
                                            .size = {740.0f, 40.0f},
                                            .fillColour = {1.0f, 1.0f, 1.0f, 0.0f},
                                            .handleWidth = 12.0f,
                                            .colours = {.normal = settings.idleColour}});
    seek.object().getComponent<ui::Image>()->sprite.texture = paintPanel(
        "seek-band", {.size = {740.0f, 40.0f}, .cornerRadius = 20.0f, .fillAlpha = 0.08f, .pixels = 32});
    setSprite(seek.object(), "Handle",
              paintPanel("seek-handle", {.size = {12.0f, 40.0f}, .cornerRadius = 6.0f, .pixels = 16}));
    seek.object().addComponent<BoxCollider>(Vec3(740.0f, 40.0f, 10.0f));
    auto& seekController = seek.object().addComponent<VideoSeekBarController>();
    seekController.videoPlayer = &player;
    seekController.normal = settings.hoverColour;
    seekController.transparent = settings.idleColour;
    bind(seek.onValueChanged, seekController, &VideoSeekBarController::setFrameBySlider);
    auto& seekBar = progress.object().addComponent<VideoSeekBar>();
    seekBar.videoPlayer = &player;
    seekBar.interactableSlider = &seek;

    // Row 3: play/pause, volume, audio track, and the sound and picture switches.
    ui::makeRawImage(bar, {.name = "PlayDisc",
                           .position = {-420.0f, 25.0f},
                           .size = {100.0f, 100.0f},
                           .colour = {1.0f, 1.0f, 1.0f, 0.14f},
                           .texture = paintPanel("disc", {.size = Vec2(100.0f), .cornerRadius = 50.0f}),
                           .raycastTarget = false});
    ui::Button& playPause = ui::makeButton(bar, {.name = "PlayPause",
                                                 .position = {-420.0f, 25.0f},
                                                 .size = {90.0f, 90.0f},
                                                 .colours = {.highlighted = settings.hoverColour}});
    auto& manager = bar.addComponent<VideoManager>();
    manager.videoPlayer = &player;
    manager.playButton = playPause.object().getComponent<ui::Image>();
    manager.play = ui::Sprite{.texture = paintIcon("play")};
    manager.pause = ui::Sprite{.texture = paintIcon("pause")};
    manager.playButton->sprite = manager.pause;
    manager.elapsedTime = &elapsed;
    manager.totalTime = &total;
    bind(playPause.onClick, manager, &VideoManager::playPause);

    out.volume = &ui::makeSlider(bar, {.name = "Volume",
                                       .position = {-250.0f, 25.0f},
                                       .size = {160.0f, 30.0f},
                                       .value = 1.0f,
                                       .colour = {1.0f, 1.0f, 1.0f, 0.22f},
                                       .fillColour = {0.92f, 0.92f, 0.92f, 1.0f},
                                       .handleWidth = 10.0f,
                                       .colours = {.highlighted = settings.hoverColour}});
    const auto volumeTrack =
        paintPanel("track", {.size = {160.0f, 30.0f}, .cornerRadius = 15.0f, .pixels = 24});
    out.volume->object().getComponent<ui::Image>()->sprite.texture = volumeTrack;
    setSprite(out.volume->object(), "Fill", volumeTrack);
    setSprite(out.volume->object(), "Handle",
              paintPanel("handle", {.size = {10.0f, 30.0f}, .cornerRadius = 5.0f, .pixels = 16}));

    // Wide enough for a track's name ("English 440 Hz"); the film's tracks replace these options once
    // it is open, and a film's eight tracks open a list of rows a little lower than the control.
    const Vec2 tracksSize{200.0f, 50.0f};
    out.tracks = &ui::makeDropdown(bar, {.name = "AudioTracks",
                                         .position = {-55.0f, 25.0f},
                                         .size = tracksSize,
                                         .options = {"Track 1", "Track 2", "Track 3"},
                                         .colour = {0.2f, 0.21f, 0.25f, 1.0f},
                                         .fontSize = 18.0f,
                                         .textColour = kLabelColour,
                                         .colours = {.highlighted = settings.hoverColour},
                                         .itemHeight = 45.0f});
    dressDropdown(*out.tracks, tracksSize, settings);

    out.mute = &makeSwitch(
        bar,
        {.name = "Mute", .caption = "Mute", .position = {110.0f, 35.0f}, .highlight = settings.hoverColour});
    out.lights = &makeSwitch(bar, {.name = "Lights",
                                   .caption = "Lights",
                                   .position = {220.0f, 35.0f},
                                   .toggled = true,
                                   .highlight = settings.hoverColour});
    out.subtitles = &makeSwitch(bar, {.name = "SubtitlesSwitch",
                                      .caption = "Subtitles",
                                      .position = {330.0f, 35.0f},
                                      .toggled = true,
                                      .highlight = settings.hoverColour});
    out.videoGallery = &makeSwitch(bar, {.name = "VideoGalleryToggle",
                                         .caption = "Gallery",
                                         .position = {-420.0f, -120.0f},
                                         .highlight = settings.hoverColour});
    out.theatrePanel = &makeSwitch(bar, {.name = "TheatrePanelToggle",
                                         .caption = "Change room",
                                         .position = {-300.0f, -120.0f},
                                         .highlight = settings.hoverColour});
    bind(out.videoGallery->object().getComponent<ui::Button>()->onClick, control,
         &EnvironmentControl::gallery);
    bind(out.theatrePanel->object().getComponent<ui::Button>()->onClick, control,
         &EnvironmentControl::theatre);

    // Row 4: leaving the seat or the theatre.
    const auto hover = [&](std::string name, std::string text, std::string icon, float x) -> ui::Button& {
        return makeHoverButton(bar, {.name = std::move(name),
                                     .text = std::move(text),
                                     .icon = std::move(icon),
                                     .position = {x, -120.0f},
                                     .hoverColour = settings.hoverColour});
    };
    if (changeSeatButton)
        bind(hover("ChangeSeat", "Change seat", "change-seat", -130.0f).onClick, control,
             &EnvironmentControl::changeSeat);
    bind(hover("Home", "Home", "home", 40.0f).onClick, control, &EnvironmentControl::home);
    bind(hover("ToMovieSelection", "Videos", "videos", 210.0f).onClick, control,
         &EnvironmentControl::movieSelection);
    bind(hover("ToTheatreSelection", "Theatres", "theatres", 380.0f).onClick, control,
         &EnvironmentControl::theatreSelection);
    return out;
}

} // namespace

std::shared_ptr<Mesh> boxMesh(Vec3 size) {
    ShapeBuilder b;
    b.box(Vec3(0.0f), size);
    return b.build();
}

std::shared_ptr<Mesh> quadMesh(Vec2 size) {
    ShapeBuilder b;
    b.grid({-size.x * 0.5f, -size.y * 0.5f, 0.0f}, {0.0f, size.y, 0.0f}, {size.x, 0.0f, 0.0f});
    return b.build();
}

std::shared_ptr<Mesh> seatMesh() {
    ShapeBuilder b;
    // Cushion and back divided finely, as a sculpted seat would be; arm rests and a base as boxes.
    b.grid({-0.25f, 0.0f, -0.25f}, {0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.0f}, 8, 8);   // cushion top
    b.grid({-0.25f, -0.08f, -0.25f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, 8, 8); // cushion bottom
    b.grid({-0.25f, -0.05f, -0.3f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f}, 8, 6);  // back, front face
    b.grid({-0.25f, -0.05f, -0.36f}, {0.0f, 0.4f, 0.0f}, {0.5f, 0.0f, 0.0f}, 8, 6); // back, rear face
    for (float x : {-0.29f, 0.29f})
        b.box({x, 0.1f, -0.05f}, {0.06f, 0.04f, 0.5f}); // arm rests
    b.box({0.0f, -0.4f, -0.05f}, {0.4f, 0.62f, 0.3f});  // base
    return b.build();
}

std::shared_ptr<Mesh> ringMesh(float radius, float width, int segments) {
    std::vector<Vec3> vertices;
    std::vector<std::int32_t> triangles;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(segments);
        const Vec3 dir{std::cos(a), 0.0f, std::sin(a)};
        vertices.push_back(dir * radius);
        vertices.push_back(dir * (radius + width));
    }
    for (int i = 0; i < segments; ++i) {
        const std::int32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    return mesh;
}

Object& makeSolid(Engine& engine, const SolidDef& def) {
    Object& object = engine.createObject(
        {.name = def.name, .parent = def.parent, .position = def.position, .rotation = def.rotation});
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.mesh = def.mesh;
    renderer.colour = def.colour;
    return object;
}

std::shared_ptr<Mesh> upholsteredSeatMesh() {
    const Quat lean = glm::angleAxis(glm::radians(-12.0f), kRight);
    ShapeBuilder b;
    b.box({0.0f, -0.06f, 0.0f}, {0.5f, 0.12f, 0.48f}); // cushion
    b.box({0.0f, -0.1f, 0.23f}, {0.48f, 0.1f, 0.05f}); // its front roll
    b.box({0.0f, 0.18f, -0.3f}, {0.5f, 0.5f, 0.1f}, lean);
    b.box({0.0f, 0.42f, -0.36f}, {0.46f, 0.07f, 0.12f}, lean); // the back's top roll
    return b.build();
}

namespace {

// The seat indicator floats as a halo round the top of the seat's back: the viewpoint looks at the
// seats from behind, where a ring on the cushion would be hidden, and a viewer in the seat has the halo
// behind the head rather than across the view (the last indicator shown may stay on after seating).
std::shared_ptr<Mesh> indicatorMesh() {
    std::shared_ptr<Mesh> ring = ringMesh(0.2f, 0.05f, 32);
    std::vector<Vec3> vertices = ring->vertices();
    for (Vec3& v : vertices)
        v += Vec3(0.0f, 0.5f, -0.36f);
    std::vector<std::int32_t> triangles = ring->triangles();
    ring->clear();
    ring->setVertices(std::move(vertices));
    ring->setTriangles(std::move(triangles));
    ring->recalculateNormals();
    return ring;
}

} // namespace

std::vector<Object*> makeSeatRows(Engine& engine, const SeatRowsDef& def) {
    // One mesh for the whole block: renderers and colliders share it.
    const std::shared_ptr<const Mesh> mesh = seatMesh();
    const std::shared_ptr<const Mesh> look = def.look ? def.look : mesh;
    ShapeBuilder frames;
    std::vector<Object*> seats;
    for (int row = 0; row < def.rows; ++row)
        for (int i = 0; i < def.seatsPerRow; ++i) {
            const float x = (float(i) - float(def.seatsPerRow - 1) * 0.5f) * def.spacing;
            const Vec3 position = def.front + Vec3(x, float(row) * def.rowRise, -float(row) * def.rowDepth);
            std::string name = "Seat ";
            name += char('A' + row);
            name += std::to_string(i + 1);
            Object& seat = makeSolid(engine, {.name = std::move(name),
                                              .parent = def.parent,
                                              .position = position,
                                              .mesh = look,
                                              .colour = def.colour});
            if (def.selectable) {
                seat.setTag("seat");
                seat.addComponent<MeshCollider>(mesh);
                seat.addComponent<SelectSeat>();
            }
            seats.push_back(&seat);
            if (def.frameColour.a > 0.0f)
                for (float side : {-1.0f, 1.0f}) {
                    frames.box(position + Vec3(side * 0.29f, 0.13f, -0.03f),
                               {0.07f, 0.04f, 0.48f}); // arm rest
                    frames.box(position + Vec3(side * 0.29f, -0.3f, -0.06f),
                               {0.04f, 0.84f, 0.42f}); // standard
                }
        }
    if (!frames.empty()) {
        Object& object = engine.createObject({.name = "SeatFrames", .parent = def.parent});
        auto& renderer = object.addComponent<MeshRenderer>();
        renderer.mesh = frames.build();
        renderer.colour = def.frameColour;
    }
    return seats;
}

void ensureClickSound(Engine& engine) {
    if (engine.findFirst<ClickSound>() != nullptr)
        return;
    Object& object = engine.createObject("ClickSound");
    object.addComponent<AudioSource>().clip =
        std::make_shared<AudioClip>(AudioClip{.name = "click", .length = 0.1f});
    object.addComponent<ClickSound>().otherScenes =
        std::make_shared<AudioClip>(AudioClip{.name = "hover", .length = 0.2f});
}

TheatreParts makeTheatreParts(Engine& engine, const platform::Services& services, const Settings& settings,
                              const TheatreDef& def) {
    TheatreParts parts;
    parts.hoverColour = settings.hoverColour;

    Object& viewpoint = engine.createObject(
        {.name = "SeatSelectionPos", .position = def.viewpoint, .rotation = def.viewpointRotation});
    Object& indicator = makeSolid(engine, {.name = "SeatIndicator",
                                           .position = {0.0f, -100.0f, 0.0f},
                                           .mesh = indicatorMesh(),
                                           .colour = def.indicatorColour});
    // The ring glows, so that it shows on a seat of any colour in any light.
    indicator.getComponent<MeshRenderer>()->lit = false;
    indicator.setActive(false);

    // The rig and its head-tracked camera.
    Object& rig = engine.createObject(
        {.name = "VrPlayer", .tag = "Player", .position = def.viewpoint, .rotation = def.viewpointRotation});
    Object& camera = engine.createObject(
        {.name = "View Camera", .tag = std::string(Camera::kViewCameraTag), .parent = &rig});
    camera.addComponent<Camera>().fieldOfView = 90.0f;
    services.vr.addHeadPoseDriver(camera);
    services.vr.addVrMode(rig);
    parts.rig = &rig;
    parts.camera = &camera;

    // The reticle sits a metre ahead of the eye.
    const Reticle marks = makeReticle(engine, camera, settings);
    ui::RawImage& reticle = *marks.ring;
    ui::Image& dwell = *marks.dwell;

    // The screen: a frame that the gaze hits, and in front of it the picture, shown while it plays.
    Object& screen =
        makeSolid(engine, {.name = "Screen",
                           .position = def.screenCentre,
                           .mesh = boxMesh({def.screenSize.x + 0.3f, def.screenSize.y + 0.3f, 0.1f}),
                           .colour = def.screenFrameColour});
    screen.setTag("Screen");
    screen.addComponent<BoxCollider>(Vec3(def.screenSize.x + 0.3f, def.screenSize.y + 0.3f, 0.1f));
    // A black border masks the picture's edges; the frame it stands on is the bare screen, which shows
    // under the house lights before the film starts.
    if (def.maskingColour.a > 0.0f) {
        constexpr float kBorder = 0.15f;
        const Vec2 half = def.screenSize * 0.5f;
        ShapeBuilder masking;
        for (float side : {-1.0f, 1.0f}) {
            masking.box({0.0f, side * (half.y + kBorder * 0.5f), -0.07f},
                        {def.screenSize.x + 2.0f * kBorder, kBorder, 0.02f});
            masking.box({side * (half.x + kBorder * 0.5f), 0.0f, -0.07f}, {kBorder, def.screenSize.y, 0.02f});
        }
        makeSolid(
            engine,
            {.name = "Masking", .parent = &screen, .mesh = masking.build(), .colour = def.maskingColour});
    }
    Object& playerObject = makeSolid(engine, {.name = "VideoPlayer",
                                              .parent = &screen,
                                              .position = {0.0f, 0.0f, -0.06f},
                                              .mesh = quadMesh(def.screenSize),
                                              .colour = kWhite});
    playerObject.setActive(false);
    platform::VideoPlayer& player = services.videoPlayers.addVideoPlayer(playerObject);
    auto& picture = *playerObject.getComponent<MeshRenderer>();
    picture.texture = player.outputTexture();
    picture.lit = false;
    parts.screen = &screen;
    parts.player = &playerObject;

    // Why the film cannot play, on the screen itself where the viewer is looking for the film.
    constexpr float kNoticeUnitsPerMetre = 1000.0f;
    const Vec2 noticeSize = def.screenSize * 0.8f * kNoticeUnitsPerMetre;
    ui::Canvas& notice = ui::makeCanvas(engine, {.name = "VideoNotice",
                                                 .parent = &screen,
                                                 .position = {0.0f, 0.0f, -0.08f},
                                                 .size = noticeSize,
                                                 .metresPerUnit = 1.0f / kNoticeUnitsPerMetre});
    ui::TextLabel& noticeText = ui::makeTextLabel(
        notice.object(), {.name = "VideoNoticeText",
                          .size = noticeSize,
                          .active = false,
                          .fontSize = subtitleFontSize(def.screenSize.x * 0.8f) * kNoticeUnitsPerMetre,
                          .colour = {1.0f, 0.85f, 0.6f, 1.0f},
                          .horizontalAlignment = ui::HorizontalAlignment::Centre,
                          .verticalAlignment = ui::VerticalAlignment::Middle});
    auto& noticeBehaviour = notice.object().addComponent<VideoErrorNotice>();
    noticeBehaviour.player = &player;
    noticeBehaviour.label = &noticeText;

    Object& subtitles = addSubtitleDisplay(
        engine, screen, settings, player,
        {.position = {0.0f, -def.screenSize.y * 0.5f - 0.12f, -0.1f}, .width = def.screenSize.x * 0.8f});

    auto& control = rig.addComponent<EnvironmentControl>();
    parts.control = &control;
    ControlBar bar = makeControlBar(engine, rig, settings, control, player, def.changeSeatButton);

    // The message panel straight ahead, shown by the exit countdown.
    ui::Canvas& message = makePanelCanvas(engine, rig, "MessagePanel", {0.0f, 0.1f, 1.6f}, identityRotation(),
                                          {900.0f, 300.0f}, false);
    ui::TextLabel& exitText =
        makeLabel(message.object(), "ExitMessage", {0.0f, 0.0f}, {860.0f, 260.0f}, "", 40.0f);
    exitText.wrap = true;

    // The two panels to either side; their tiles come with the library screens.
    const Vec3 galleryPlace{-1.2f, 0.0f, 1.2f}, theatrePlace{1.2f, 0.0f, 1.2f};
    ui::Canvas& gallery = makePanelCanvas(engine, rig, "VideoGallery", galleryPlace, facingEye(galleryPlace),
                                          {900.0f, 700.0f}, false);
    makeLabel(gallery.object(), "Title", {0.0f, 300.0f}, {800.0f, 60.0f}, "Videos", 40.0f);
    ui::Canvas& theatres = makePanelCanvas(engine, rig, "TheatrePanel", theatrePlace, facingEye(theatrePlace),
                                           {900.0f, 700.0f}, false);
    makeLabel(theatres.object(), "Title", {0.0f, 300.0f}, {800.0f, 60.0f}, "Theatres", 40.0f);

    control.indicator = &indicator;
    control.videoPlayer = &playerObject;
    control.videoControls = bar.bar;
    control.seatSelectionViewpoint = &viewpoint;
    control.lightsoutColor = settings.lightsOutColour;
    control.lightsOnOff = bar.lights;
    control.subTitlesToggle = bar.subtitles;
    control.subtitle = &subtitles;
    control.exitMessage = &exitText.object();
    control.hasSeatSelecton = def.hasSeatSelection;
    control.videoGalleryToggle = bar.videoGallery;
    control.theatreGalleryToggle = bar.theatrePanel;
    control.videoGallery = &gallery.object();
    control.theatreObj = &theatres.object();
    control.vrRuntime = &services.vr;

    // The screen's sound lives on the screen, which stays active, so the source is set at creation.
    auto& audio = screen.addComponent<AudioManager>();
    audio.videoPlayer = &player;
    audio.tracksDropDown = bar.tracks;
    audio.audioSlider = bar.volume;
    audio.muteToggle = bar.mute;
    bind(bar.tracks->onValueChanged, audio, &AudioManager::trackchange);
    // After the manager, so that the film is being prepared when the options first look at it.
    auto& trackOptions = screen.addComponent<AudioTrackOptions>();
    trackOptions.videoPlayer = &player;
    trackOptions.tracksDropDown = bar.tracks;

    // Gaze: the event system sees one eye's image; the pointer dwells; the manager hides the bar.
    auto& events = engine.createObject("EventSystem").addComponent<ui::EventSystem>();
    events.eventCamera = camera.getComponent<Camera>();
    const platform::EyeSize eye = services.vr.eyeRenderTargetSize();
    events.screenSize = Vec2(float(eye.width), float(eye.height));

    auto& gaze = engine.createObject("GazePointer").addComponent<GazePointer>();
    gaze.loadingTime = settings.dwellTime;
    gaze.vr = &services.vr;
    fillDwellBar(gaze, dwell);
    auto& dwellAnimator = dwell.object().addComponent<Animator>();
    dwellAnimator.addState({.name = "Dwell"});
    bindDwellProgress(engine, gaze, dwellAnimator);
    parts.gaze = &gaze;
    // Home turns the pointer off, so that nothing is clicked during the exit countdown.
    control.gazePointer = &gaze;

    auto& visibility = engine.createObject("GazeManager").addComponent<GazeManager>();
    visibility.videoControls = bar.bar;
    visibility.environmentControl = &control;
    visibility.reticle = &reticle;

    ensureClickSound(engine);
    return parts;
}

} // namespace app::scenes
