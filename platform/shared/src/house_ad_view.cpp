// The house advertisement's interface objects: a full-screen overlay on the flat screen, a panel in VR.
// Limitations: plain colours and text, no images. Depends on the engine's interface module.
#include "house_ad_view.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"

#include <algorithm>
#include <optional>

namespace platform::shared {

namespace {

using namespace engine;

// Stands in for the screen size when the scene's screen canvas has no usable rectangle of its own.
constexpr Vec2 kPhoneScreen{1080.0f, 1920.0f};
// In canvas units. The y offsets given in buildHouseAd run from the panel's centre, so its content
// has to stay within 540 units above and below.
constexpr Vec2 kPanel{920.0f, 1080.0f};
// The VR panel: two metres ahead, about a metre wide.
constexpr float kVrDistance = 2.0f;
// At this scale the 1080-unit height comes to about 1.19 m.
constexpr float kVrMetresPerUnit = 0.0011f;

constexpr Colour kBackdrop{0.0f, 0.0f, 0.0f, 0.85f};
constexpr Colour kPanelColour{0.11f, 0.11f, 0.14f, 1.0f};
constexpr Colour kTitle{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kBody{0.75f, 0.75f, 0.8f, 1.0f};
constexpr Colour kMarker{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Colour kPrimary{0.95f, 0.62f, 0.18f, 1.0f};
constexpr Colour kSecondary{0.28f, 0.28f, 0.34f, 1.0f};
constexpr Colour kDarkText{0.05f, 0.05f, 0.06f, 1.0f};

// The defaults describe the VR case; `size` is read only when `flat` is set.
struct Placement {
    bool flat = false;
    Vec2 size{kPanel};
    int sortingOrder = 0;
};

// Flat when the scene shows a screen-space canvas: the same size, drawn and hit in front of it.
Placement placementIn(Engine& engine) {
    Placement placement;
    // Kept apart from "no canvas" so that negative orders count: a lone canvas at -5 puts the
    // advertisement at -4, not at 1.
    std::optional<int> highest;
    for (ui::Canvas* canvas : ui::activeCanvases(engine)) {
        // Taken before the filter below, so world-space and nested canvases raise the order too.
        highest = std::max(highest.value_or(canvas->sortingOrder), canvas->sortingOrder);
        // The first root screen canvas decides the size; later ones matter only for their order.
        if (placement.flat || !canvas->isRoot() || canvas->space != ui::CanvasSpace::Screen)
            continue;
        placement.flat = true;
        const auto* rect = canvas->object().getComponent<ui::UiRect>();
        const Vec2 size = rect != nullptr ? rect->rect().size() : Vec2(0.0f);
        // A missing rectangle, or one with a zero side, would give an overlay that covers nothing.
        placement.size = size.x > 0.0f && size.y > 0.0f ? size : kPhoneScreen;
    }
    placement.sortingOrder = highest.value_or(0) + 1;
    return placement;
}

// In VR the placement supplies only the sorting order.
ui::Canvas& makeCanvasFor(Engine& engine, const Placement& placement) {
    if (placement.flat)
        return ui::makeCanvas(engine, {.name = "HouseAdCanvas",
                                       .space = ui::CanvasSpace::Screen,
                                       .size = placement.size,
                                       .sortingOrder = placement.sortingOrder});
    // Without a view camera the panel stands two metres along +z from the world's origin,
    // unrotated.
    Vec3 position{0.0f, 0.0f, kVrDistance};
    Quat rotation = identityRotation();
    if (Camera* camera = engine.viewCamera()) {
        // A canvas faces the way its forward points away from the viewer, as the camera looks.
        rotation = camera->transform().rotation();
        // The pose is read once, here: the panel stays put when the camera moves on.
        position = camera->transform().position() + camera->transform().forward() * kVrDistance;
    }
    return ui::makeCanvas(engine, {.name = "HouseAdCanvas",
                                   .position = position,
                                   .rotation = rotation,
                                   .size = kPanel,
                                   .metresPerUnit = kVrMetresPerUnit,
                                   .sortingOrder = placement.sortingOrder});
}

ui::TextLabel& addText(Object& parent, const std::string& name, const std::string& text, float y, Vec2 size,
                       float fontSize, const Colour& colour) {
    return ui::makeTextLabel(parent, {.name = name,
                                      .position = {0.0f, y},
                                      .size = size,
                                      .text = text,
                                      .fontSize = fontSize,
                                      .colour = colour,
                                      .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                      .verticalAlignment = ui::VerticalAlignment::Middle});
}

// The 140-unit height leaves 60 units between the two buttons: the store's, centred at -170, ends
// at -240 and the close button's, at -370, begins at -300.
ui::Button& addButton(Object& parent, const std::string& name, const std::string& text, float y,
                      const Colour& colour, const Colour& textColour) {
    return ui::makeButton(parent, {.name = name,
                                   .position = {0.0f, y},
                                   .size = {720.0f, 140.0f},
                                   .colour = colour,
                                   .text = text,
                                   .fontSize = 50.0f,
                                   .textColour = textColour});
}

} // namespace

void HouseAdOverlay::onFrame() {
    // Destroying the root is enough: onDestroy then reports the closing, as it does for the
    // buttons.
    if (engine().input().keyReleased(Key::Escape))
        engine().destroy(object());
}

void HouseAdOverlay::onDestroy() {
    // Runs from a local, so the callback may replace or clear `onGone` without destroying itself
    // midway. An empty one is skipped.
    if (auto gone = std::move(onGone))
        gone();
}

// The buttons come back without listeners and `onGone` unset; HouseInterstitial::show attaches
// them. The view's pointers last only as long as the root object.
HouseAdView buildHouseAd(Engine& engine, const HouseAdContent& content) {
    // Must come before the canvas is made, or the advertisement's own canvas would be counted
    // among the active ones.
    const Placement placement = placementIn(engine);
    ui::Canvas& canvas = makeCanvasFor(engine, placement);
    Object& root = canvas.object();
    HouseAdView view;
    view.root = &root;
    view.overlay = &root.addComponent<HouseAdOverlay>();

    // The backdrop (the panel in VR) takes every touch and gaze meant for what lies behind, as a phone's
    // interstitial does: pointers stop at the first control they meet, and this one does nothing.
    Object* holder = &root;
    // Anchors at opposite corners with zero extra size stretch the backdrop over the whole canvas.
    if (placement.flat)
        holder = &ui::makeImage(root, {.name = "Backdrop",
                                       .anchorMin = {0.0f, 0.0f},
                                       .anchorMax = {1.0f, 1.0f},
                                       .size = {0.0f, 0.0f},
                                       .colour = kBackdrop})
                      .object();
    // On the flat screen the panel lets pointers through to the backdrop behind it; in VR there is
    // no backdrop, so the panel itself must be hit.
    Object& panel =
        ui::makeImage(
            *holder,
            {.name = "Panel", .size = kPanel, .colour = kPanelColour, .hitTestable = !placement.flat})
            .object();
    Object& blocker = placement.flat ? *holder : panel;
    // One colour for every state, so the blocker shows no reaction when pointed at or pressed.
    const Colour same{1.0f};
    blocker.addComponent<ui::Button>().setColours(
        {.normal = same, .highlighted = same, .pressed = same, .selected = same, .disabled = same});
    addText(panel, "Marker", "Advertisement", 470.0f, {800.0f, 60.0f}, 30.0f, kMarker);
    addText(panel, "Title", content.title, 320.0f, {860.0f, 150.0f}, 96.0f, kTitle);
    addText(panel, "Pitch", content.pitch, 120.0f, {820.0f, 220.0f}, 46.0f, kBody);
    // Without a link `view.store` stays null, which callers must check, and the close button keeps
    // its place below the gap.
    if (!content.storeLink.empty())
        view.store = &addButton(panel, "StoreButton", content.storeText, -170.0f, kPrimary, kDarkText);
    view.close = &addButton(panel, "CloseButton", content.closeText, -370.0f, kSecondary, kTitle);
    return view;
}

} // namespace platform::shared
