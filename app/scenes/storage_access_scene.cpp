/*
 * Lays out a two-step picking screen, videos and then subtitles, as one double-width layout that
 * an animation slides sideways under a portrait canvas. The step functions make the widgets and
 * collect each button with the manager method it should call. StorageSceneManager is made after
 * them, is given the animation, the list of picks and the platform services, and only then are the
 * clicks connected to it. The list scrolls inside its own clipped area, while the canvas, its
 * background and the popup stay outside the sliding layout.
 */
#include "scenes/storage_access_scene.hpp"

#include "engagement/ad_manager.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "flow/scene_loader.hpp"
#include "flow/storage_scene_manager.hpp"
#include "library/selected_movie_list.hpp"
#include "platform/services.hpp"
#include "scenes/engagement_parts.hpp"
#include "scenes/icons.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app::scenes {

namespace {

using namespace engine;

// Pixels of the portrait canvas; one step fills it, the layout is two steps wide.
constexpr Vec2 kScreen{1080.0f, 1920.0f};
// Serves as both the clip's length and the divisor of its time, so the slide reaches its end
// exactly when the clip does.
constexpr float kSlideSeconds = 0.6f;

const Colour kBackground{0.07f, 0.07f, 0.09f, 1.0f};
// Each step is a panel the height of the screen, darkening towards the bottom.
const Colour kPanel{0.12f, 0.125f, 0.16f, 1.0f};
const Colour kTitle{1.0f, 1.0f, 1.0f, 1.0f};
const Colour kBody{0.75f, 0.76f, 0.82f, 1.0f};
// More than a tint: makeAction compares a button's colour with this value to choose between the
// filled and the outlined look.
const Colour kPrimary{0.95f, 0.62f, 0.18f, 1.0f};
const Colour kSecondary{0.42f, 0.43f, 0.52f, 1.0f};
const Colour kButtonText{0.05f, 0.05f, 0.06f, 1.0f};
const Colour kBrand{0.95f, 0.62f, 0.18f, 1.0f};
const Vec2 kActionSize{760.0f, 150.0f};
const Colour kIndicator{0.75f, 0.76f, 0.82f, 0.6f};
constexpr float kIndicatorWidth = 8.0f;

// The slide eases in and out so that the two panels do not jolt at either end.
AnimationClip slideClip() {
    return {.name = "SelectSubs", .length = kSlideSeconds, .sample = [](Object& layout, float time) {
                // The clamp holds the layout at an end position if the clip is sampled outside its
                // length.
                const float t = std::clamp(time / kSlideSeconds, 0.0f, 1.0f);
                // The curve is flat at 0 and at 1. At 0.15 s, t is 0.25 and eased is 0.0625 * 2.5
                // = 0.15625, so the layout has moved 168.75 of its 1080 units.
                const float eased = t * t * (3.0f - 2.0f * t);
                // The clip carries no pointer to the layout: it works on the object it is sampled
                // with, and does nothing to one without a UiRect.
                if (auto* rect = layout.getComponent<ui::UiRect>())
                    rect->setOffset({-kScreen.x * eased, 0.0f});
            }};
}

// `left` is a share of the layout's width, not a distance. The layout is 2160 wide, so 0 puts the
// panel at its left edge and 0.5 puts it 1080 in; the half added for the right anchor makes either
// panel one screen wide.
Object& makePanel(Object& layout, const std::string& name, float left) {
    ui::Image& panel = ui::makeImage(
        layout,
        {.name = name,
         .anchorMin = {left, 0.0f},
         .anchorMax = {left + 0.5f, 1.0f},
         .size = {0.0f, 0.0f},
         .colour = kPanel,
         .sprite = {.texture = paintPanel("step", {.size = kScreen, .cornerRadius = 0.0f, .shade = 0.55f})},
         .hitTestable = false});
    // The app's name over each step, small, above the title.
    Object& brand = ui::makeElement(panel.object(), {.name = "Brand",
                                                     .anchorMin = {0.5f, 1.0f},
                                                     .anchorMax = {0.5f, 1.0f},
                                                     .position = {0.0f, -150.0f},
                                                     .size = {420.0f, 90.0f}});
    // Mark and name are children of the brand element, so the pair can be moved by its position
    // alone.
    ui::makeRawImage(brand, {.name = "Mark",
                             .position = {-130.0f, 0.0f},
                             .size = {76.0f, 76.0f},
                             .colour = kBrand,
                             .texture = paintIcon("theatres", 96),
                             .hitTestable = false});
    ui::makeTextLabel(brand, {.name = "Name",
                              .position = {50.0f, 0.0f},
                              .size = {260.0f, 90.0f},
                              .text = "Matinee",
                              .fontSize = 56.0f,
                              .colour = kBrand,
                              .horizontalAlignment = ui::HorizontalAlignment::Left,
                              .verticalAlignment = ui::VerticalAlignment::Middle});
    return panel.object();
}

// A large picture between a step's hint and its buttons, tinted faintly.
void makeIllustration(Object& panel, const std::string& icon, float y, Vec2 size) {
    // `y` counts up from the panel's bottom edge, as it does for the buttons, so the two are
    // spaced against each other. The icon is painted at the height of its box cut to whole pixels:
    // 360 for the video step.
    ui::makeRawImage(panel, {.name = "Illustration",
                             .anchorMin = {0.5f, 0.0f},
                             .anchorMax = {0.5f, 0.0f},
                             .position = {0.0f, y},
                             .size = size,
                             .colour = {0.7f, 0.72f, 0.82f, 0.55f},
                             .texture = paintIcon(icon, int(size.y)),
                             .hitTestable = false});
}

// Both labels hang from the panel's top by their own top edges: the title takes 320 to 440 below
// it and the hint 480 to 680. The hint's text starts at the top of its box, so a short body begins
// at the same height as a long one.
void makeHeading(Object& panel, const std::string& title, const std::string& body) {
    ui::makeTextLabel(panel, {.name = "Title",
                              .anchorMin = {0.5f, 1.0f},
                              .anchorMax = {0.5f, 1.0f},
                              .pivot = {0.5f, 1.0f},
                              .position = {0.0f, -320.0f},
                              .size = {900.0f, 120.0f},
                              .text = title,
                              .fontSize = 72.0f,
                              .colour = kTitle,
                              .horizontalAlignment = ui::HorizontalAlignment::Centre,
                              .verticalAlignment = ui::VerticalAlignment::Middle});
    ui::makeTextLabel(panel, {.name = "Hint",
                              .anchorMin = {0.5f, 1.0f},
                              .anchorMax = {0.5f, 1.0f},
                              .pivot = {0.5f, 1.0f},
                              .position = {0.0f, -480.0f},
                              .size = {860.0f, 200.0f},
                              .text = body,
                              .fontSize = 40.0f,
                              .colour = kBody,
                              .horizontalAlignment = ui::HorizontalAlignment::Centre,
                              .verticalAlignment = ui::VerticalAlignment::Top});
}

// A primary action is a filled amber pill; a secondary one an outlined pill on a faint fill.
ui::Button& makeAction(Object& panel, const std::string& name, const std::string& text, float y,
                       const Colour& colour) {
    // The colour decides everything else about the look: sprite, border, fill and text colour. A
    // colour that differs from kPrimary in any way gives the outlined button.
    const bool primary = colour == kPrimary;
    const PanelLook look =
        primary ? PanelLook{.size = kActionSize, .cornerRadius = 40.0f, .shade = 0.92f}
                : PanelLook{.size = kActionSize, .cornerRadius = 40.0f, .border = 4.0f, .fillAlpha = 0.22f};
    // The panel is painted at the button's own size, so the sprite is not stretched and its
    // corners keep their radius.
    return ui::makeButton(panel, {.name = name,
                                  .anchorMin = {0.5f, 0.0f},
                                  .anchorMax = {0.5f, 0.0f},
                                  .position = {0.0f, y},
                                  .size = kActionSize,
                                  .colour = colour,
                                  .sprite = {.texture = paintPanel(primary ? "primary" : "secondary", look)},
                                  .text = text,
                                  .fontSize = 50.0f,
                                  .textColour = primary ? kButtonText : kTitle});
}

// Any number of picks fits: the rows scroll under a vertical drag inside the list's own area, and
// what scrolls out is neither drawn nor touched, so the buttons below stay the buttons.
void makeScrollable(SelectedMovieList& list) {
    // Clipping, drag catching and scrolling all sit on the list's own object, so they share one
    // rectangle.
    Object& area = list.object();
    area.addComponent<ui::ClipRect>();
    // Invisible, but it takes the drags that start between rows.
    ui::Image& catcher = area.addComponent<ui::Image>();
    catcher.colour = {0.0f, 0.0f, 0.0f, 0.0f};
    // A child of the area and not of the scrolled content, so the rows do not carry it along. It
    // starts inactive, and it takes no touches, which leaves drags along the right edge to the
    // catcher.
    ui::Image& indicator = ui::makeImage(area, {.name = "ScrollIndicator",
                                                .anchorMin = {1.0f, 1.0f},
                                                .anchorMax = {1.0f, 1.0f},
                                                .pivot = {1.0f, 1.0f},
                                                .position = {-6.0f, 0.0f},
                                                .size = {kIndicatorWidth, 100.0f},
                                                .active = false,
                                                .colour = kIndicator,
                                                .hitTestable = false});
    ui::ScrollArea& scroll = area.addComponent<ui::ScrollArea>();
    // The list must already have its content object here, which is why this function takes a
    // finished list.
    scroll.content = list.content;
    scroll.indicator = &indicator.object();
}

// A step's button and what it asks of the scene's manager.
struct ActionDef {
    // Views rather than strings, so that the tables below can be constants; makeActions makes the
    // strings when it makes the buttons.
    std::string_view name;
    std::string_view text;
    float y = 0.0f;
    bool primary = true;
    // A member function without an object: the manager does not exist yet when the tables are
    // read, and connectActions supplies it.
    void (StorageSceneManager::*onClick)() = nullptr;
};

// The buttons of each step, top to bottom.
constexpr std::array kVideoActions{
    ActionDef{.name = "SelectVideosButton",
              .text = "Choose videos",
              .y = 560.0f,
              .onClick = &StorageSceneManager::selectVideos},
};
// The y values are 200 apart and a button is 150 high, which leaves gaps of 50. A change to
// kActionSize needs these checked too.
constexpr std::array kSubtitleActions{
    ActionDef{.name = "SelectSubsButton",
              .text = "Choose subtitles",
              .y = 740.0f,
              .onClick = &StorageSceneManager::selectSubtitles},
    ActionDef{.name = "SkipButton",
              .text = "Skip",
              .y = 540.0f,
              .primary = false,
              .onClick = &StorageSceneManager::skip},
    ActionDef{.name = "BackButton",
              .text = "Back",
              .y = 340.0f,
              .primary = false,
              .onClick = &StorageSceneManager::back},
};

// A button made, waiting for the manager that its click goes to.
struct Action {
    // Not owned: the button belongs to its scene object, and this record is needed only until the
    // clicks are connected.
    ui::Button* button = nullptr;
    void (StorageSceneManager::*onClick)() = nullptr;
};

// A template on the length, so that the one-button and the three-button table both pass without a
// copy. New entries are appended, so both steps can fill the same vector.
template <std::size_t N>
void makeActions(Object& panel, const std::array<ActionDef, N>& defs, std::vector<Action>& actions) {
    for (const ActionDef& def : defs) {
        ui::Button& button = makeAction(panel, std::string(def.name), std::string(def.text), def.y,
                                        def.primary ? kPrimary : kSecondary);
        actions.push_back({.button = &button, .onClick = def.onClick});
    }
}

void connectActions(const std::vector<Action>& actions, StorageSceneManager& manager) {
    const Ref<StorageSceneManager> target(manager);
    // Each listener copies its method pointer and the Ref, because the vector of actions is gone
    // once the scene is built while the buttons live on.
    for (const Action& action : actions)
        action.button->onClick.addListener([target, onClick = action.onClick] {
            // The manager is looked up at the time of the click, so a press that finds none does
            // nothing.
            if (target)
                (target.get()->*onClick)();
        });
}

// Makes the event system for the canvas as well as the camera.
void makeCamera(Engine& engine) {
    Object& camera = engine.createObject({.name = "View Camera", .tag = std::string(Camera::kViewCameraTag)});
    camera.addComponent<Camera>().clearColour = kBackground;
    engine.createObject("EventSystem").addComponent<ui::EventSystem>();
}

AdManager& addAdManager(Engine& engine, const platform::Services& services, const Settings& settings) {
    AdManager& ads = engine.createObject("AdManager").addComponent<AdManager>();
    // Only the address is kept, so the ad service has to outlive this manager. The unit id comes
    // from the settings.
    ads.ads = &services.ads;
    ads.adUnitId = settings.adUnitId;
    return ads;
}

ui::Canvas& makeScreenCanvas(Engine& engine) {
    ui::Canvas& canvas =
        ui::makeCanvas(engine, {.name = "Canvas", .space = ui::CanvasSpace::Screen, .size = kScreen});
    canvas.object().addComponent<StorageAccessUi>();
    // Belongs to the canvas and not to the layout, so it stays in place while the steps slide over
    // it.
    ui::makeImage(canvas.object(), {.name = "Background",
                                    .anchorMin = {0.0f, 0.0f},
                                    .anchorMax = {1.0f, 1.0f},
                                    .size = {0.0f, 0.0f},
                                    .colour = kBackground,
                                    .hitTestable = false});
    return canvas;
}

// Both steps side by side; the slide moves the whole layout one screen to the left.
Animation& makeSlidingLayout(ui::Canvas& canvas) {
    // Tied to the left edge with its pivot there, so an offset of 0 shows the video step. At -1080
    // the subtitle step, which starts 1080 in, lands on the screen's left edge. The height follows
    // the canvas through the anchors.
    Object& layout = ui::makeElement(canvas.object(), {.name = "Layout",
                                                       .anchorMin = {0.0f, 0.0f},
                                                       .anchorMax = {0.0f, 1.0f},
                                                       .pivot = {0.0f, 0.0f},
                                                       .size = {2.0f * kScreen.x, 0.0f}});
    Animation& anim = layout.addComponent<Animation>();
    anim.addClip(slideClip());
    // Must match the name given in slideClip, as the two are linked by this text alone.
    anim.defaultClip = "SelectSubs";
    return anim;
}

void makeVideoStep(Object& layout, std::vector<Action>& actions) {
    Object& videoStep = makePanel(layout, "VideoPanel", 0.0f);
    makeHeading(videoStep, "Your videos", "Choose the videos to watch from this phone.");
    makeIllustration(videoStep, "thumbnail-placeholder", 990.0f, {640.0f, 360.0f});
    makeActions(videoStep, kVideoActions, actions);
}

// Between the hint and the buttons: a pick a row, its picture and its file name, nearly three rows in
// sight so that the list reads as one that scrolls.
constexpr PickedVideosDef kPicked{.position = {0.0f, 100.0f},
                                  .size = {1000.0f, 360.0f},
                                  .rowSize = {980.0f, 112.0f},
                                  .gap = {0.0f, 14.0f},
                                  .columns = 1,
                                  .nameFontSize = 38.0f};

// Returns the list because the manager, made later, has to be given it.
SelectedMovieList& makeSubtitleStep(Object& layout, const platform::Services& services,
                                    std::vector<Action>& actions) {
    Object& subtitleStep = makePanel(layout, "SubtitlePanel", 0.5f);
    makeHeading(subtitleStep, "Subtitles",
                "Choose subtitle files (.srt) to show under the screen, or go on without them.");
    makeActions(subtitleStep, kSubtitleActions, actions);
    // With kPicked a row and its gap take 112 + 14 = 126 units, so 360 shows about 2.86 rows:
    // three rows and two gaps need 364, and the third is already cut slightly.
    SelectedMovieList& pickedList = makePickedVideosList(subtitleStep, services, kPicked);
    makeScrollable(pickedList);
    return pickedList;
}

} // namespace

void buildStorageAccess(Engine& engine, const platform::Services& services, const Settings& settings) {
    makeCamera(engine);
    // Started by the video pick, as the gallery opens.
    engine.createObject("PickSound").addComponent<AudioSource>().clip =
        std::make_shared<AudioClip>(AudioClip{.name = "select", .length = 0.2f});
    AdManager& ads = addAdManager(engine, services, settings);

    ui::Canvas& canvas = makeScreenCanvas(engine);
    Animation& anim = makeSlidingLayout(canvas);
    // Filled by both steps and used once at the end: the buttons exist before the manager, and the
    // manager needs the animation and the list that the steps are built around.
    std::vector<Action> actions;
    makeVideoStep(anim.object(), actions);
    SelectedMovieList& pickedList = makeSubtitleStep(anim.object(), services, actions);

    StorageSceneManager& manager = engine.createObject("StorageManager").addComponent<StorageSceneManager>();
    manager.anim = &anim;
    manager.pickedList = &pickedList;
    // The same layout the list was built with, so that the manager and the list agree on row size
    // and spacing.
    manager.pickedLayout = kPicked;
    manager.adManager = &ads;
    // Like the ad service, these are kept as addresses and must outlive the scene.
    manager.gallery = &services.gallery;
    manager.filePicker = &services.filePicker;
    manager.device = &services.device;

    // The touch screen, never the headset, is where the review and the paid edition are offered.
    addReviewSystem(engine, services);
    // Given the canvas rather than the sliding layout, so the popup does not depend on which step
    // is in view.
    makeProVersionPopup(canvas.object(), services, settings);
    // Runs last, when both steps have added their buttons; one added to the vector after this call
    // would have no listener.
    connectActions(actions, manager);
}

} // namespace app::scenes
