/*
 * Assembles ready-wired objects for a scene: each builder creates or takes an object, adds the
 * behaviour, fills in its public fields and returns it, so a caller can still adjust it.
 * Behaviours receive addresses from the services bundle rather than copies, so those services must
 * outlive their use. Event listeners hold a Ref to their target and test it when the event
 * arrives, which lets the target go away before the button or gaze pointer does. The builders keep
 * no state between calls, so calling one twice builds or adds a second set.
 */
#include "scenes/engagement_parts.hpp"

#include "engagement/pro_version_marketing.hpp"
#include "engagement/review_system.hpp"
#include "gaze/animator_utility.hpp"
#include "gaze/gaze_pointer.hpp"
#include "library/selected_movie_list.hpp"
#include "library/selected_movie_list_item.hpp"
#include "scenery/ambient_refresh.hpp"
#include "scenery/set_y_rotation_within_range.hpp"
#include "scenery/turn_toward_viewer.hpp"
#include "scenery/wind.hpp"
#include "scenes/icons.hpp"

#include "engine/animator.hpp"
#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/services.hpp"

#include <algorithm>
#include <vector>

namespace app::scenes {

using namespace engine;

namespace {

constexpr Colour kPanel{0.12f, 0.12f, 0.14f, 0.95f};
// The popup's rim; its inside is 55 % of it.
constexpr Colour kPopup{0.36f, 0.37f, 0.46f, 1.0f};
constexpr Colour kAccent{0.95f, 0.62f, 0.18f, 1.0f};
constexpr Colour kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kMark{0.3f, 0.9f, 0.4f, 1.0f};
// Used as both anchor and pivot, this places an element by its own top left corner, measured from
// its parent's.
const Vec2 kTopLeft{0.0f, 1.0f};

} // namespace

// Builds the visual parts first and adds the list behaviour last, once the template, content area
// and loading label it refers to exist. The rows themselves are not made here; only the hidden
// template is.
SelectedMovieList& makePickedVideosList(Object& parent, const platform::Services& services,
                                        const PickedVideosDef& def) {
    Object& root =
        ui::makeElement(parent, {.name = "PickedVideos", .position = def.position, .size = def.size});
    // Anchored to all four corners with zero extra size, the content area covers the root exactly
    // and follows its size.
    Object& content = ui::makeElement(
        root,
        {.name = "Content", .anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .size = {0.0f, 0.0f}});
    ui::TextLabel& loading = ui::makeTextLabel(root, {.name = "Loading",
                                                      .size = {def.size.x, 60.0f},
                                                      .text = "Loading...",
                                                      .fontSize = 36.0f,
                                                      .colour = kText,
                                                      .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                                      .verticalAlignment = ui::VerticalAlignment::Middle});

    // The template stays hidden; its copies are the rows. Nothing on it but the button takes touches.
    ui::Button& row = ui::makeButton(
        root, {.name = "PickedVideoRow",
               .anchorMin = kTopLeft,
               .anchorMax = kTopLeft,
               .pivot = kTopLeft,
               .size = def.rowSize,
               .active = false,
               .colour = kPanel,
               .sprite = {.texture = paintPanel("row", {.size = def.rowSize, .cornerRadius = 14.0f})}});
    // The picture at the left in 16:9 (at most half the row), the file name beside it up to the mark.
    constexpr float kInset = 8.0f;
    const float pictureHeight = def.rowSize.y - 2.0f * kInset;
    // A row of 600 by 136 leaves a picture height of 120 and a width of 213.3, under the cap of
    // 300. The cap matters for short, tall rows, where a 16:9 picture would crowd out the name;
    // such a picture is then narrower than 16:9.
    const float pictureWidth = std::min(pictureHeight * 16.0f / 9.0f, def.rowSize.x * 0.5f);
    // Covers the mark's 44 units and its 8 unit margin, with 4 to spare; enlarge it together with
    // the mark.
    constexpr float kMarkRoom = 56.0f;
    const Vec2 left{0.0f, 0.5f};
    ui::makeRawImage(row.object(), {.name = "Thumbnail",
                                    .anchorMin = left,
                                    .anchorMax = left,
                                    .pivot = left,
                                    .position = {kInset, 0.0f},
                                    .size = {pictureWidth, pictureHeight},
                                    .texture = paintIcon("thumbnail-placeholder"),
                                    .hitTestable = false});
    // One inset before the picture and two after it: in the 600 by 136 row the name starts at
    // 237.3 and is 306.7 wide.
    const float nameX = kInset + pictureWidth + 2.0f * kInset;
    // Starts inactive, so a row shows no mark until something activates it. Pivot and anchor share
    // the top right corner, which makes the negative position an inset of 8 on both sides.
    ui::Image& mark = ui::makeImage(row.object(), {.name = "Mark",
                                                   .anchorMin = {1.0f, 1.0f},
                                                   .anchorMax = {1.0f, 1.0f},
                                                   .pivot = {1.0f, 1.0f},
                                                   .position = {-8.0f, -8.0f},
                                                   .size = {44.0f, 44.0f},
                                                   .active = false,
                                                   .colour = kMark,
                                                   .sprite = {.texture = paintIcon("picked")},
                                                   .hitTestable = false});
    // The width is held to at least 1, since a narrow row could otherwise give a zero or negative
    // one. Wrapping is off, so a long file name stays on one line.
    ui::makeTextLabel(row.object(), {.name = "Name",
                                     .anchorMin = left,
                                     .anchorMax = left,
                                     .pivot = left,
                                     .position = {nameX, 0.0f},
                                     .size = {std::max(def.rowSize.x - nameX - kMarkRoom, 1.0f), pictureHeight},
                                     .fontSize = def.nameFontSize,
                                     .colour = kText,
                                     .horizontalAlignment = ui::HorizontalAlignment::Left,
                                     .verticalAlignment = ui::VerticalAlignment::Middle,
                                     .wrap = false});
    // The item needs the mark's object, so the mark has to be built before this.
    row.object().addComponent<SelectedMovieListItem>().markObject = &mark.object();

    auto& list = root.addComponent<SelectedMovieList>();
    list.itemTemplate = &row.object();
    list.content = &content;
    list.loading = &loading.object();
    list.gallery = &services.gallery;
    return list;
}

// The behaviour gets an object of its own and keeps only the address of the review service, which
// therefore has to stay alive as long as the behaviour may use it.
ReviewSystem& addReviewSystem(Engine& engine, const platform::Services& services) {
    auto& review = engine.createObject("ReviewSystem").addComponent<ReviewSystem>();
    review.reviewService = &services.review;
    return review;
}

// Builds the popup inactive and puts the behaviour that shows it on a separate object, so hiding
// the popup leaves that behaviour's object active. The popup hangs under the canvas, while the
// behaviour's object is created through the canvas's engine.
ProVersionMarketing& makeProVersionPopup(Object& canvas, const platform::Services& services,
                                         const Settings& settings) {
    // Children are placed from the centre, so the popup reaches 450 to each side and 300 up and
    // down. The message spans heights -10 to 250 and the buttons -240 to -120, which keeps them
    // 110 apart.
    const Vec2 size{900.0f, 600.0f};
    ui::Image& popup = ui::makeImage(
        canvas,
        {.name = "ProPopup",
         .size = size,
         .active = false,
         .colour = kPopup,
         .sprite = {
             .texture = paintPanel(
                 "popup",
                 {.size = size, .cornerRadius = 48.0f, .border = 4.0f, .fillGrey = 0.55f, .shade = 0.85f})}});
    ui::makeTextLabel(popup.object(), {.name = "Message",
                                       .position = {0.0f, 120.0f},
                                       .size = {820.0f, 260.0f},
                                       .text = "Matinee Pro: no advertisements, and more theatres.",
                                       .fontSize = 44.0f,
                                       .colour = kText,
                                       .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                       .verticalAlignment = ui::VerticalAlignment::Middle});
    // Centred at -200 and 200, the two buttons span -370 to -30 and 30 to 370, leaving a gap of
    // 60. A wider button needs new positions too.
    const Vec2 buttonSize{340.0f, 120.0f};
    ui::Button& getPro = ui::makeButton(
        popup.object(),
        {.name = "GetPro",
         .position = {-200.0f, -180.0f},
         .size = buttonSize,
         .colour = kAccent,
         .sprite = {.texture =
                        paintPanel("primary", {.size = buttonSize, .cornerRadius = 36.0f, .shade = 0.92f})},
         .text = "Get Pro",
         .fontSize = 44.0f,
         .textColour = {0.05f, 0.05f, 0.06f, 1.0f}});
    ui::Button& close = ui::makeButton(
        popup.object(),
        {.name = "Close",
         .position = {200.0f, -180.0f},
         .size = buttonSize,
         .colour = {0.42f, 0.43f, 0.52f, 1.0f},
         .sprite = {.texture = paintPanel(
                        "secondary",
                        {.size = buttonSize, .cornerRadius = 36.0f, .border = 4.0f, .fillAlpha = 0.22f})},
         .text = "Not now",
         .fontSize = 44.0f,
         .textColour = kText});

    // The fields are filled in right after the component is added, before the listener below can
    // reach them through a click.
    auto& marketing = canvas.engine().createObject("ProVersionMarketing").addComponent<ProVersionMarketing>();
    marketing.popup = &popup.object();
    marketing.proPackageId = settings.proPackageId;
    marketing.links = &services.links;
    getPro.onClick.addListener([self = Ref<ProVersionMarketing>(marketing)] {
        if (ProVersionMarketing* m = self.get())
            m->openProversion();
    });
    // Only hides the popup. The object survives, so the behaviour's reference to it stays usable.
    close.onClick.addListener([shown = popup.object().ref()] {
        if (Object* p = shown.get())
            p->setActive(false);
    });
    return marketing;
}

// Each onLoad event of the gaze pointer passes its progress value on to the utility, which was
// given the animator and the parameter name when constructed. The listener's id is not kept, so
// the link lasts as long as the pointer's event; it goes quiet once the utility's Ref yields null.
AnimatorUtility& bindDwellProgress(Engine& engine, GazePointer& gaze, Animator& animator,
                                   const std::string& parameter) {
    auto& utility = engine.createObject("DwellAnimator").addComponent<AnimatorUtility>(&animator, parameter);
    gaze.onLoad.addListener([self = Ref<AnimatorUtility>(utility)](float progress) {
        if (AnimatorUtility* u = self.get())
            u->setFloat(progress);
    });
    return utility;
}

// With freezeX false the object turns along the line from the camera to itself; with true it takes
// the camera's own horizontal heading, wherever the object stands. The offset is multiplied in on
// the right, so it acts in the object's already turned frame.
TurnTowardViewer& faceViewer(Object& object, bool freezeX, Quat offset) {
    auto& look = object.addComponent<TurnTowardViewer>();
    look.freezeX = freezeX;
    look.offset = offset;
    return look;
}

// The speed is a fraction of the remaining turn per second, not degrees: with 2, an object 90
// degrees off reaches the limit in its first frame and turns about 3 degrees in 1/60 s. With 0 it
// stays still.
SetYRotationWithinRange& addYawFollower(Object& object, float angularSpeed) {
    auto& follower = object.addComponent<SetYRotationWithinRange>();
    follower.angularSpeed = angularSpeed;
    return follower;
}

// The refresh concerns this object's renderer, but the black ambient light is set on the engine
// and so reaches beyond the object.
AmbientRefresh& addAmbientRefresh(Object& object) {
    return object.addComponent<AmbientRefresh>();
}

Wind& makeWindZone(Engine& engine, const WindDef& def) {
    Object& zone = engine.createObject(
        {.name = "Wind", .parent = def.parent, .position = def.position, .rotation = def.rotation});
    // Being a trigger, the box lets bodies pass into it and reports them to the wind instead of
    // blocking them like a solid collider.
    zone.addComponent<BoxCollider>(def.size).setTrigger(true);
    auto& wind = zone.addComponent<Wind>();
    wind.alongBodyForward = def.useBodyForward;
    // The factor is applied during this call: at the default 0.01 an intensity of 500 pushes with
    // 5 newtons. Changing intensityFactor on the returned wind has no effect until setIntensity is
    // called again.
    wind.setIntensity(def.intensity);
    return wind;
}

} // namespace app::scenes
