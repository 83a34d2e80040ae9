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
#include "scenes/resume_parts.hpp"
#include "scenes/reticle.hpp"
#include "scenes/shapes.hpp"
#include "scenes/subtitle_display.hpp"
#include "scenes/theatre_extras.hpp"
#include "scenes/view_panel.hpp"
#include "theatre/audio_manager.hpp"
#include "theatre/audio_track_options.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/film_view.hpp"
#include "theatre/gaze_manager.hpp"
#include "theatre/screen_placement.hpp"
#include "theatre/select_seat.hpp"
#include "theatre/subtitle_manager.hpp"
#include "theatre/subtitle_style.hpp"
#include "theatre/video_error_notice.hpp"
#include "theatre/video_seek_bar.hpp"
#include "theatre/video_seek_bar_controller.hpp"
#include "theatre/video_manager.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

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
// Every text on the bar: 1.2 degrees of cap height out to the bar's ends.
constexpr float kBarFontSize = kBarTextSize;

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

// A world canvas under `parent` at a local placement; one canvas unit is a millimetre unless told.
ui::Canvas& makePanelCanvas(Engine& engine, Object& parent, std::string name, Vec3 position, Quat rotation,
                            Vec2 size, bool active, float metresPerUnit = 0.001f) {
    ui::Canvas& canvas = ui::makeCanvas(engine, {.name = std::move(name),
                                                 .parent = &parent,
                                                 .position = position,
                                                 .rotation = rotation,
                                                 .size = size,
                                                 .metresPerUnit = metresPerUnit});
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
void dressDropdown(ui::Dropdown& dropdown, Vec2 size, const Settings& settings, const std::string& icon) {
    Object& object = dropdown.object();
    object.getComponent<ui::Image>()->sprite.texture =
        paintPanel("field", {.size = size, .cornerRadius = 12.0f, .shade = 0.8f});
    const float iconSize = size.y * 0.5f;
    ui::makeRawImage(object, {.name = "Icon",
                              .position = {-size.x * 0.5f + iconSize, 0.0f},
                              .size = Vec2(iconSize),
                              .colour = kLabelColour,
                              .texture = paintIcon(icon),
                              .hitTestable = false});
    // The caption starts past the icon and keeps clear of the field's rounded right end.
    if (ui::TextLabel* caption = dropdown.captionLabel.get())
        if (ui::UiRect* rect = caption->uiRect()) {
            const float left = iconSize * 1.5f + 12.0f, right = 16.0f;
            rect->setOffset({(left - right) * 0.5f, 0.0f});
            rect->setExtraSize({-left - right, 0.0f});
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
    ToggleSwitch* viewPanel = nullptr;
    ui::Slider* volume = nullptr;
    ui::Dropdown* tracks = nullptr;
};

// A control made once on the bar, where it sits in canvas units (millimetres) from the bar's centre.
struct BarControl {
    std::string_view name;
    Vec2 position{0.0f};
    Vec2 size{0.0f};
};

// The bar below the line of sight, a metre ahead. Its units are 0.85 mm: near enough that, from a seat
// of a raked hall, the line to its lowest row passes over the arm rests of the row in front. Wide
// enough for row 3 to hold the step controls beside play and two drop-downs that fit a track's name.
constexpr Vec3 kBarPlace{0.0f, -0.47f, 1.02f};
constexpr Vec2 kBarSize{1480.0f, 680.0f};
constexpr float kBarMetresPerUnit = 0.00085f;

// Rows 2 and 3, top to bottom; row 1 is the clock and the battery (theatre_extras). Row 2 is the
// film's line: the times either side of the seek bar with the progress inside it, and above it the
// room the seek bar's tip takes under the gaze.
constexpr std::array kBarControls{
    // Wide enough for a film of ten hours or more ("10:00:00").
    BarControl{.name = "ElapsedTime", .position = {-585.0f, 165.0f}, .size = {210.0f, 56.0f}},
    BarControl{.name = "TotalTime", .position = {585.0f, 165.0f}, .size = {210.0f, 56.0f}},
    BarControl{.name = "ProgressBar", .position = {0.0f, 165.0f}, .size = {900.0f, 12.0f}},
    BarControl{.name = "SeekBar", .position = {0.0f, 165.0f}, .size = {900.0f, 44.0f}},
    // Wide enough for "100:00:00"; its place is set by the gaze.
    BarControl{.name = "SeekTip", .size = {250.0f, 62.0f}},
    BarControl{.name = "StepBack", .position = {-653.0f, 55.0f}, .size = {100.0f, 100.0f}},
    BarControl{.name = "PlayDisc", .position = {-538.0f, 55.0f}, .size = {110.0f, 110.0f}},
    BarControl{.name = "PlayPause", .position = {-538.0f, 55.0f}, .size = {100.0f, 100.0f}},
    BarControl{.name = "StepForward", .position = {-423.0f, 55.0f}, .size = {100.0f, 100.0f}},
    BarControl{.name = "Volume", .position = {-278.0f, 55.0f}, .size = {160.0f, 34.0f}},
    // Wide enough for a track's name ("English 440 Hz").
    BarControl{.name = "AudioTracks", .position = {38.0f, 55.0f}, .size = {420.0f, 76.0f}},
    BarControl{.name = "SubtitleFiles", .position = {482.0f, 55.0f}, .size = {420.0f, 76.0f}},
};

// A control's row, found while compiling, so that a name missing from the table does not build.
consteval BarControl barControl(std::string_view name) {
    for (const BarControl& control : kBarControls)
        if (control.name == name)
            return control;
    throw "the bar has no such control";
}

// A switch on the bar, kept in its own field of ControlBar.
struct BarSwitchDef {
    std::string_view name;
    std::string_view caption;
    Vec2 position{0.0f};
    bool toggled = false;
    ToggleSwitch* ControlBar::*field = nullptr;
    // What a click opens besides turning the switch; none for the switches that behaviours read.
    void (EnvironmentControl::*onClick)() = nullptr;
};

// Row 5's switches, left to right, in the order they are made; the lock switch (theatre_extras) takes
// the place between the subtitles and the gallery. Each stands as far from the next as their captions
// need, the space between captions the same all along the row.
constexpr std::array kBarSwitches{
    BarSwitchDef{.name = "Mute", .caption = "Mute", .position = {-605.0f, -70.0f}, .field = &ControlBar::mute},
    BarSwitchDef{.name = "Lights",
                 .caption = "Lights",
                 .position = {-444.0f, -70.0f},
                 .toggled = true,
                 .field = &ControlBar::lights},
    BarSwitchDef{.name = "ViewPanelToggle",
                 .caption = "View",
                 .position = {-285.0f, -70.0f},
                 .field = &ControlBar::viewPanel,
                 .onClick = &EnvironmentControl::viewPanel},
    BarSwitchDef{.name = "SubtitlesSwitch",
                 .caption = "Subtitles",
                 .position = {-97.0f, -70.0f},
                 .toggled = true,
                 .field = &ControlBar::subtitles},
    BarSwitchDef{.name = "VideoGalleryToggle",
                 .caption = "Gallery",
                 .position = {372.0f, -70.0f},
                 .field = &ControlBar::videoGallery,
                 .onClick = &EnvironmentControl::gallery},
    BarSwitchDef{.name = "TheatrePanelToggle",
                 .caption = "Change room",
                 .position = {574.0f, -70.0f},
                 .field = &ControlBar::theatrePanel,
                 .onClick = &EnvironmentControl::theatre},
};

// A navigation button on the bar and what its click does.
struct BarButtonDef {
    std::string_view name;
    std::string_view text;
    std::string_view icon;
    Vec2 position{0.0f};
    Vec2 size{0.0f};
    void (EnvironmentControl::*onClick)() = nullptr;
    // Only on a bar that offers the change of seat.
    bool changesSeat = false;
};

// Row 6: leaving the seat or the theatre; each pill as wide as its icon and its text need.
constexpr std::array kBarButtons{
    BarButtonDef{.name = "ChangeSeat",
                 .text = "Change seat",
                 .icon = "change-seat",
                 .position = {-440.0f, -280.0f},
                 .size = {370.0f, 80.0f},
                 .onClick = &EnvironmentControl::changeSeat,
                 .changesSeat = true},
    BarButtonDef{.name = "Home",
                 .text = "Home",
                 .icon = "home",
                 .position = {-105.0f, -280.0f},
                 .size = {240.0f, 80.0f},
                 .onClick = &EnvironmentControl::home},
    BarButtonDef{.name = "ToMovieSelection",
                 .text = "Videos",
                 .icon = "videos",
                 .position = {175.0f, -280.0f},
                 .size = {260.0f, 80.0f},
                 .onClick = &EnvironmentControl::movieSelection},
    BarButtonDef{.name = "ToTheatreSelection",
                 .text = "Theatres",
                 .icon = "theatres",
                 .position = {485.0f, -280.0f},
                 .size = {300.0f, 80.0f},
                 .onClick = &EnvironmentControl::theatreSelection},
};

struct TimeRow {
    ui::TextLabel* elapsed = nullptr;
    ui::TextLabel* total = nullptr;
    ui::Slider* progress = nullptr;
};

// Row 2: elapsed time, progress, total time. The progress bar only shows; the gaze passes it.
TimeRow makeTimeRow(Object& bar, const Settings& settings) {
    constexpr BarControl kElapsed = barControl("ElapsedTime");
    constexpr BarControl kTotal = barControl("TotalTime");
    constexpr BarControl kProgress = barControl("ProgressBar");
    TimeRow row;
    row.elapsed = &makeLabel(bar, std::string(kElapsed.name), kElapsed.position, kElapsed.size, "00:00",
                             kBarFontSize);
    row.total = &makeLabel(bar, std::string(kTotal.name), kTotal.position, kTotal.size, "00:00:00",
                           kBarFontSize);
    row.progress = &ui::makeSlider(bar, {.name = std::string(kProgress.name),
                                         .position = kProgress.position,
                                         .size = kProgress.size,
                                         .colour = {1.0f, 1.0f, 1.0f, 0.22f},
                                         .fillColour = settings.hoverColour,
                                         .interactable = false});
    Object& progress = row.progress->object();
    for (ui::Graphic* g : progress.getComponents<ui::Graphic>())
        g->hitTestable = false;
    const auto track = paintPanel("track", {.size = kProgress.size, .cornerRadius = 6.0f, .pixels = 16});
    progress.getComponent<ui::Image>()->sprite.texture = track;
    setSprite(progress, "Fill", track);
    return row;
}

// Row 2: the seek bar, dragged by the gaze; its collider is what its hover colour tests. It shows as a
// faint band around the progress bar, lit by the hover colour while the gaze is on it, and the
// progress bar follows the film through it. Its tip, hidden until the gaze is on the bar, tells the
// time under the gaze before the dwell seeks there.
void makeSeekRow(Object& bar, const Settings& settings, platform::VideoPlayer& player, ui::Slider& progress) {
    constexpr BarControl kSeek = barControl("SeekBar");
    constexpr Vec2 kSize = kSeek.size;
    ui::Slider& seek = ui::makeSlider(bar, {.name = std::string(kSeek.name),
                                            .position = kSeek.position,
                                            .size = kSize,
                                            .fillColour = {1.0f, 1.0f, 1.0f, 0.0f},
                                            .handleWidth = 12.0f,
                                            .colours = {.normal = settings.idleColour}});
    seek.object().getComponent<ui::Image>()->sprite.texture =
        paintPanel("seek-band", {.size = kSize, .cornerRadius = 20.0f, .fillAlpha = 0.08f, .pixels = 32});
    setSprite(seek.object(), "Handle",
              paintPanel("seek-handle", {.size = {12.0f, kSize.y}, .cornerRadius = 6.0f, .pixels = 16}));
    seek.object().addComponent<BoxCollider>(Vec3(kSize, 10.0f));
    auto& seekController = seek.object().addComponent<VideoSeekBarController>();
    seekController.videoPlayer = &player;
    seekController.normal = settings.hoverColour;
    seekController.transparent = settings.idleColour;
    bind(seek.onValueChanged, seekController, &VideoSeekBarController::setFrameBySlider);
    constexpr BarControl kTip = barControl("SeekTip");
    ui::RawImage& tip = ui::makeRawImage(
        seek.object(),
        {.name = std::string(kTip.name),
         .size = kTip.size,
         .colour = {0.14f, 0.15f, 0.18f, 0.96f},
         .texture = paintPanel("tip", {.size = kTip.size, .cornerRadius = 16.0f, .shade = 0.85f}),
         .hitTestable = false});
    seekController.tip = tip.uiRect();
    seekController.tipTime = &makeLabel(tip.object(), "SeekTime", {0.0f, 0.0f}, kTip.size, "", kBarFontSize);
    tip.object().setActive(false);
    auto& seekBar = progress.object().addComponent<VideoSeekBar>();
    seekBar.videoPlayer = &player;
    seekBar.interactableSlider = &seek;
}

// Row 3's play/pause on its disc between the step controls; the bar's video manager shows the film's
// times in row 2.
void makePlayRow(Object& bar, const Settings& settings, platform::VideoPlayer& player, const TimeRow& times) {
    constexpr BarControl kDisc = barControl("PlayDisc");
    constexpr BarControl kButton = barControl("PlayPause");
    ui::makeRawImage(bar, {.name = std::string(kDisc.name),
                           .position = kDisc.position,
                           .size = kDisc.size,
                           .colour = {1.0f, 1.0f, 1.0f, 0.14f},
                           .texture = paintPanel("disc", {.size = kDisc.size, .cornerRadius = 50.0f}),
                           .hitTestable = false});
    ui::Button& playPause = ui::makeButton(bar, {.name = std::string(kButton.name),
                                                 .position = kButton.position,
                                                 .size = kButton.size,
                                                 .colours = {.highlighted = settings.hoverColour}});
    auto& manager = bar.addComponent<VideoManager>();
    manager.videoPlayer = &player;
    manager.playButton = playPause.object().getComponent<ui::Image>();
    manager.play = ui::Sprite{.texture = paintIcon("play")};
    manager.pause = ui::Sprite{.texture = paintIcon("pause")};
    manager.playButton->sprite = manager.pause;
    manager.elapsedTime = times.elapsed;
    manager.totalTime = times.total;
    bind(playPause.onClick, manager, &VideoManager::playPause);

    struct Step {
        BarControl control;
        std::string_view icon;
        void (VideoManager::*onClick)();
    };
    for (const Step& step : {Step{barControl("StepBack"), "step-back", &VideoManager::stepBack},
                             Step{barControl("StepForward"), "step-forward", &VideoManager::stepForward}}) {
        ui::Button& button = ui::makeButton(bar, {.name = std::string(step.control.name),
                                                  .position = step.control.position,
                                                  .size = step.control.size,
                                                  .sprite = {.texture = paintIcon(step.icon)},
                                                  .colours = {.highlighted = settings.hoverColour}});
        bind(button.onClick, manager, step.onClick);
    }
}

ui::Slider& makeVolume(Object& bar, const Settings& settings) {
    constexpr BarControl kVolume = barControl("Volume");
    constexpr Vec2 kSize = kVolume.size;
    ui::Slider& volume = ui::makeSlider(bar, {.name = std::string(kVolume.name),
                                              .position = kVolume.position,
                                              .size = kSize,
                                              .value = 1.0f,
                                              .colour = {1.0f, 1.0f, 1.0f, 0.22f},
                                              .fillColour = {0.92f, 0.92f, 0.92f, 1.0f},
                                              .handleWidth = 10.0f,
                                              .colours = {.highlighted = settings.hoverColour}});
    const auto volumeTrack = paintPanel("track", {.size = kSize, .cornerRadius = 15.0f, .pixels = 24});
    volume.object().getComponent<ui::Image>()->sprite.texture = volumeTrack;
    setSprite(volume.object(), "Fill", volumeTrack);
    setSprite(volume.object(), "Handle",
              paintPanel("handle", {.size = {10.0f, kSize.y}, .cornerRadius = 5.0f, .pixels = 16}));
    return volume;
}

// The film's tracks replace these options once it is open, and a film's eight tracks open a list of
// rows a little lower than the control.
ui::Dropdown& makeTrackChoice(Object& bar, const Settings& settings) {
    constexpr BarControl kTracks = barControl("AudioTracks");
    ui::Dropdown& tracks = ui::makeDropdown(bar, {.name = std::string(kTracks.name),
                                                  .position = kTracks.position,
                                                  .size = kTracks.size,
                                                  .options = {"Track 1", "Track 2", "Track 3"},
                                                  .colour = {0.2f, 0.21f, 0.25f, 1.0f},
                                                  .fontSize = kBarFontSize,
                                                  .textColour = kLabelColour,
                                                  .colours = {.highlighted = settings.hoverColour},
                                                  .itemHeight = kTracks.size.y});
    dressDropdown(tracks, kTracks.size, settings, "audio-track");
    return tracks;
}

void makeSwitches(ControlBar& out, const Settings& settings, EnvironmentControl& control) {
    for (const BarSwitchDef& def : kBarSwitches) {
        ToggleSwitch& toggle = makeSwitch(*out.bar, {.name = std::string(def.name),
                                                     .caption = std::string(def.caption),
                                                     .position = def.position,
                                                     .toggled = def.toggled,
                                                     .highlight = settings.hoverColour});
        out.*def.field = &toggle;
        if (def.onClick != nullptr)
            bind(toggle.object().getComponent<ui::Button>()->onClick, control, def.onClick);
    }
}

void makeNavigationButtons(Object& bar, const Settings& settings, EnvironmentControl& control,
                           bool changeSeatButton) {
    for (const BarButtonDef& def : kBarButtons) {
        if (def.changesSeat && !changeSeatButton)
            continue;
        ui::Button& button = makeHoverButton(bar, {.name = std::string(def.name),
                                                   .text = std::string(def.text),
                                                   .icon = std::string(def.icon),
                                                   .position = def.position,
                                                   .size = def.size,
                                                   .hoverColour = settings.hoverColour});
        bind(button.onClick, control, def.onClick);
    }
}

// The playback bar below the line of sight, under the rig so that it follows the viewer to the seat.
// A look at it passes over the (then disabled) seats into the floor, which has no collider, so the bar
// stays shown while it is used.
ControlBar makeControlBar(Engine& engine, Object& controls, const Settings& settings, EnvironmentControl& control,
                          platform::VideoPlayer& player, bool changeSeatButton) {
    ui::Canvas& canvas =
        makePanelCanvas(engine, controls, "VideoControls", kBarPlace, facingEye(kBarPlace), kBarSize, true,
                        kBarMetresPerUnit);
    Object& bar = canvas.object();
    ControlBar out{.bar = &bar};
    const TimeRow times = makeTimeRow(bar, settings);
    makeSeekRow(bar, settings, player, *times.progress);
    makePlayRow(bar, settings, player, times);
    out.volume = &makeVolume(bar, settings);
    out.tracks = &makeTrackChoice(bar, settings);
    makeSwitches(out, settings, control);
    makeNavigationButtons(bar, settings, control, changeSeatButton);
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

namespace {

// Where the viewer chooses a seat from, and the indicator that marks a seat under the gaze.
struct SeatChoice {
    Object* viewpoint = nullptr;
    Object* indicator = nullptr;
};

SeatChoice makeSeatChoice(Engine& engine, const TheatreDef& def) {
    Object& viewpoint = engine.createObject(
        {.name = "SeatSelectionPos", .position = def.viewpoint, .rotation = def.viewpointRotation});
    Object& indicator = makeSolid(engine, {.name = "SeatIndicator",
                                           .position = {0.0f, -100.0f, 0.0f},
                                           .mesh = indicatorMesh(),
                                           .colour = def.indicatorColour});
    // The ring glows, so that it shows on a seat of any colour in any light.
    indicator.getComponent<MeshRenderer>()->lit = false;
    indicator.setActive(false);
    return {.viewpoint = &viewpoint, .indicator = &indicator};
}

// The rig and its head-tracked camera.
void makeRig(Engine& engine, const platform::Services& services, const TheatreDef& def, TheatreParts& parts) {
    Object& rig = engine.createObject(
        {.name = "VrPlayer", .tag = "Player", .position = def.viewpoint, .rotation = def.viewpointRotation});
    // The tilt for a viewer lying down, and the turn that brings a hall's screen to the gaze, come
    // between the rig and the head: the whole theatre turns about the eyes, and the gaze still
    // finds what it sees.
    Object& turn = engine.createObject({.name = "ViewTurn", .parent = &rig});
    Object& camera = engine.createObject(
        {.name = "View Camera", .tag = std::string(Camera::kViewCameraTag), .parent = &turn});
    camera.addComponent<Camera>().fieldOfView = 90.0f;
    services.vr.addHeadPoseDriver(camera);
    services.vr.addVrMode(rig);
    parts.rig = &rig;
    parts.viewTurn = &turn;
    parts.camera = &camera;
}

// The screen: a frame that the gaze hits. A black border masks the picture's edges; the frame it
// stands on is the bare screen, which shows under the house lights before the film starts.
Object& makeScreen(Engine& engine, const TheatreDef& def) {
    Object& screen =
        makeSolid(engine, {.name = "Screen",
                           .position = def.screenCentre,
                           .mesh = boxMesh({def.screenSize.x + 0.3f, def.screenSize.y + 0.3f, 0.1f}),
                           .colour = def.screenFrameColour});
    screen.setTag("Screen");
    screen.addComponent<BoxCollider>(Vec3(def.screenSize.x + 0.3f, def.screenSize.y + 0.3f, 0.1f));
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
    return screen;
}

// The room a theatre's builder made before its shared parts: every root object that draws. It gives
// way to a film that surrounds the viewer.
std::vector<Ref<Object>> roomOf(Engine& engine) {
    const auto draws = [](const Object& object, const auto& self) -> bool {
        if (object.getComponent<MeshRenderer>() != nullptr)
            return true;
        for (const Transform* child : object.transform().children())
            if (self(child->object(), self))
                return true;
        return false;
    };
    std::vector<Ref<Object>> room;
    for (Object* object : engine.objects())
        if (object->parent() == nullptr && !object->destroyed() && !object->keptAcrossScenes() &&
            draws(*object, draws))
            room.emplace_back(object);
    return room;
}

// In front of the screen, the picture, shown while it plays; beside it, hidden, the surface a 180 or
// 360 degree film is shown on instead, which the picture's FilmView places round the viewer.
platform::VideoPlayer& makePicture(Engine& engine, const platform::Services& services, const TheatreDef& def,
                                   Object& screen, std::vector<Ref<Object>> room, TheatreParts& parts) {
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
    fitPictureToFilm(playerObject, def.screenSize);
    Object& surround = makeSolid(engine, {.name = "FilmSurround", .colour = kWhite});
    surround.getComponent<MeshRenderer>()->lit = false;
    surround.setActive(false);
    auto& view = playerObject.addComponent<FilmView>();
    view.room = std::move(room);
    view.screen = &screen;
    view.surround = &surround;
    parts.screen = &screen;
    parts.player = &playerObject;
    return player;
}

// Why the film cannot play, on the screen itself where the viewer is looking for the film.
void makeVideoNotice(Engine& engine, const TheatreDef& def, Object& screen, platform::VideoPlayer& player) {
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
                          .fontSize = subtitleFontSize(def.screenSize.x) * kNoticeUnitsPerMetre,
                          .colour = {1.0f, 0.85f, 0.6f, 1.0f},
                          .horizontalAlignment = ui::HorizontalAlignment::Centre,
                          .verticalAlignment = ui::VerticalAlignment::Middle});
    auto& noticeBehaviour = notice.object().addComponent<VideoErrorNotice>();
    noticeBehaviour.player = &player;
    noticeBehaviour.label = &noticeText;
}

// The message panel straight ahead and the two panels to either side, all hidden at first.
struct SidePanels {
    ui::TextLabel* exitText = nullptr;
    Object* gallery = nullptr;
    Object* theatres = nullptr;
};

struct SidePanelDef {
    std::string_view name;
    std::string_view title;
    Vec3 place{0.0f};
    Vec2 size{0.0f};
    Object* SidePanels::*field = nullptr;
};

// The panels beside the viewer, in the order they are made; their tiles come with the library screens.
// Each is 26 degrees to its side at 1.7 m from the eye: within an easy turn of the head, and with its
// inner edge clear of straight ahead, where the screen is.
constexpr std::array kSidePanels{
    SidePanelDef{.name = "VideoGallery",
                 .title = "Videos",
                 .place = {-0.7452f, 0.0f, 1.5279f},
                 .size = {1100.0f, 700.0f},
                 .field = &SidePanels::gallery},
    SidePanelDef{.name = "TheatrePanel",
                 .title = "Theatres",
                 .place = {0.7452f, 0.0f, 1.5279f},
                 .size = {1100.0f, 700.0f},
                 .field = &SidePanels::theatres},
};

SidePanels makeSidePanels(Engine& engine, Object& controls) {
    SidePanels panels;
    // Shown by the exit countdown and the lock. It stands above the subtitles as every seat sees them
    // (they sit low on the screen or under it), so that a countdown never covers a cue.
    // It is nearer than the nearest a screen may come (1.5 m), at the size a panel of millimetres has
    // at 1.6 m, so that a screen brought close never hides it.
    constexpr float kMessageNearer = 0.8f;
    constexpr Vec3 kMessagePlace = Vec3{0.0f, 0.42f, 1.55f} * kMessageNearer;
    ui::Canvas& message = makePanelCanvas(engine, controls, "MessagePanel", kMessagePlace, facingEye(kMessagePlace),
                                          {900.0f, 300.0f}, false, 0.001f * kMessageNearer);
    panels.exitText = &makeLabel(message.object(), "ExitMessage", {0.0f, 0.0f}, {860.0f, 260.0f}, "", 50.0f);
    panels.exitText->wrap = true;
    for (const SidePanelDef& def : kSidePanels) {
        ui::Canvas& panel = makePanelCanvas(engine, controls, std::string(def.name), def.place,
                                            facingEye(def.place), def.size, false);
        makeLabel(panel.object(), "Title", {0.0f, 295.0f}, {800.0f, 70.0f}, std::string(def.title), 52.0f);
        panels.*def.field = &panel.object();
    }
    return panels;
}

// The cue's lines under the picture, in front of the screen's frame; the file drop-down on the bar,
// where its names read as well as the bar's.
Object& addSubtitles(Engine& engine, const Settings& settings, const TheatreDef& def, Object& screen,
                     platform::VideoPlayer& player, Object& bar) {
    constexpr BarControl kFiles = barControl("SubtitleFiles");
    const float width = def.screenSize.x;
    const float pictureBottom = -def.screenSize.y * 0.5f;
    // Below the frame's border (0.15 m), so that no edge of it comes over a letter's accent.
    const float top = def.subtitleReach > 0.0f
                          ? pictureBottom - def.subtitleReach + subtitleAreaHeight(width)
                          : pictureBottom - 0.2f;
    // A cue placed at the top stands inside the picture's upper edge, half a line clear of it: the
    // top of the screen is in full view from every seat.
    const float pictureTop = def.screenSize.y * 0.5f;
    const float topPlace = pictureTop - subtitleFontSize(width) * 0.5f;
    Object& subtitles = addSubtitleDisplay(engine, screen, settings, player,
                                           {.position = {0.0f, top, -0.15f},
                                            .width = width,
                                            .fromBottom = def.subtitleReach > 0.0f,
                                            .topPosition = Vec3(0.0f, topPlace, -0.15f),
                                            .files = {.parent = &bar,
                                                      .position = kFiles.position,
                                                      .size = kFiles.size,
                                                      .fontSize = kBarFontSize}});
    if (ui::Dropdown* files = subtitles.getComponent<SubtitleManager>()->subDropdown.get())
        dressDropdown(*files, kFiles.size, settings, "SubtitlesSwitch-off");
    return subtitles;
}

// What the theatre's controller switches, moves and shows.
struct ControlledParts {
    SeatChoice seats;
    Object* picture = nullptr;
    Object* subtitles = nullptr;
    ControlBar bar;
    SidePanels panels;
};

void connectControl(EnvironmentControl& control, const ControlledParts& parts, const Settings& settings,
                    const TheatreDef& def, platform::VrRuntime& vr) {
    control.indicator = parts.seats.indicator;
    control.videoPlayer = parts.picture;
    control.videoControls = parts.bar.bar;
    control.seatSelectionViewpoint = parts.seats.viewpoint;
    control.lightsOutColour = settings.lightsOutColour;
    control.lightsUpWhenSeated = settings.lightsUpWhenSeated;
    control.lightsSwitch = parts.bar.lights;
    control.subTitlesToggle = parts.bar.subtitles;
    control.subtitle = parts.subtitles;
    control.exitMessage = &parts.panels.exitText->object();
    control.hasSeatSelection = def.hasSeatSelection;
    control.videoGalleryToggle = parts.bar.videoGallery;
    control.theatreGalleryToggle = parts.bar.theatrePanel;
    control.videoGallery = parts.panels.gallery;
    control.theatreObj = parts.panels.theatres;
    control.viewPanelToggle = parts.bar.viewPanel;
    control.vrRuntime = &vr;
}

// The screen's sound lives on the screen, which stays active, so the source is set at creation.
void addScreenSound(Object& screen, platform::VideoPlayer& player, const ControlBar& bar) {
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
}

// Gaze: the event system sees one eye's image; the pointer dwells, and the dwell ring shows how long.
GazePointer& addGazePointer(Engine& engine, const platform::Services& services, const Settings& settings,
                            Object& camera, ui::Image& dwell) {
    auto& events = engine.createObject("EventSystem").addComponent<ui::EventSystem>();
    events.eventCamera = camera.getComponent<Camera>();
    const platform::EyeSize eye = services.vr.eyeRenderTargetSize();
    events.screenSize = Vec2(float(eye.width), float(eye.height));

    auto& gaze = engine.createObject("GazePointer").addComponent<GazePointer>();
    gaze.loadingTime = settings.dwellTime;
    gaze.vr = &services.vr;
    fillDwellRing(gaze, dwell);
    auto& dwellAnimator = dwell.object().addComponent<Animator>();
    dwellAnimator.addState({.name = "Dwell"});
    bindDwellProgress(engine, gaze, dwellAnimator);
    return gaze;
}

// The manager that hides the bar while the gaze is elsewhere.
void addBarVisibility(Engine& engine, const ControlBar& bar, EnvironmentControl& control,
                      ui::RawImage& reticle) {
    auto& visibility = engine.createObject("GazeManager").addComponent<GazeManager>();
    visibility.videoControls = bar.bar;
    visibility.environmentControl = &control;
    visibility.reticle = &reticle;
}

} // namespace

TheatreParts makeTheatreParts(Engine& engine, const platform::Services& services, const Settings& settings,
                              const TheatreDef& def) {
    TheatreParts parts;
    parts.hoverColour = settings.hoverColour;
    std::vector<Ref<Object>> room = roomOf(engine);

    const SeatChoice seats = makeSeatChoice(engine, def);
    makeRig(engine, services, def, parts);
    Object& rig = *parts.rig;
    // The reticle sits a metre ahead of the eye.
    const Reticle marks = makeReticle(engine, *parts.camera, settings);

    Object& screen = makeScreen(engine, def);
    platform::VideoPlayer& player = makePicture(engine, services, def, screen, std::move(room), parts);
    makeVideoNotice(engine, def, screen, player);

    auto& control = rig.addComponent<EnvironmentControl>();
    parts.control = &control;
    parts.player->getComponent<FilmView>()->control = &control;
    // The bar and the panels, which turn with a screen that turns about the viewer.
    Object& controls = engine.createObject({.name = "Controls", .parent = &rig});
    parts.controls = &controls;
    const ControlBar bar = makeControlBar(engine, controls, settings, control, player, def.changeSeatButton);
    Object& subtitles = addSubtitles(engine, settings, def, screen, player, *bar.bar);
    const SidePanels panels = makeSidePanels(engine, controls);
    connectControl(
        control,
        {.seats = seats, .picture = parts.player, .subtitles = &subtitles, .bar = bar, .panels = panels},
        settings, def, services.vr);
    addScreenSound(screen, player, bar);

    auto& placement = rig.addComponent<ScreenPlacement>();
    placement.screen = screen.ref();
    placement.viewTurn = parts.viewTurn->ref();
    placement.controls = controls.ref();
    placement.control = Ref<EnvironmentControl>(control);
    placement.freeScreen = def.freeScreen;
    placement.roomFrame = def.roomFrame;
    parts.placement = &placement;
    addViewPanel(engine, {.controls = &controls,
                          .picture = parts.player,
                          .subtitles = &subtitles,
                          .toggle = bar.viewPanel,
                          .control = &control,
                          .placement = &placement,
                          .hoverColour = settings.hoverColour});

    parts.gaze = &addGazePointer(engine, services, settings, *parts.camera, *marks.dwell);
    // Home turns the pointer off, so that nothing is clicked during the exit countdown.
    control.gazePointer = parts.gaze;
    addBarVisibility(engine, bar, control, *marks.ring);
    addResumeOffer(engine, parts, *marks.ring);
    ensureClickSound(engine);
    return parts;
}

} // namespace app::scenes
