/*
 * Builds each bar control by adding components to the object of a raw image and then hanging a
 * label, and for the navigation button an icon, under it as children. The definition's strings
 * pick the painted pictures and the texts, and its vectors set the layout. Both builders return
 * the interactive component without adding a click listener, so what a click does is left to the
 * caller.
 */
#include "scenes/bar_controls.hpp"

#include "controls/toggle_switch.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/hover_buttons.hpp"
#include "scenes/icons.hpp"

#include <memory>

namespace app::scenes {

using namespace engine;

ToggleSwitch& makeSwitch(Object& parent, const SwitchDef& def) {
    ui::RawImage& image =
        ui::makeRawImage(parent, {.name = def.name, .position = def.position, .size = {80.0f, 80.0f}});
    Object& object = image.object();
    auto& button = object.addComponent<ui::Button>();
    // Changes a copy and sets it back, so the other transition colours stay as the button had
    // them.
    ui::TransitionColours colours = button.colours();
    colours.highlighted = def.highlight;
    button.setColours(colours);
    auto& toggle = object.addComponent<ToggleSwitch>();
    // The name doubles as the picture key: a switch named "room" asks for "room-on" and
    // "room-off".
    toggle.on = paintIcon(def.name + "-on");
    toggle.off = paintIcon(def.name + "-off");
    toggle.toggled = def.toggled;
    // The first picture is chosen here to agree with the toggled state set just above.
    image.texture = def.toggled ? toggle.on : toggle.off;
    // Below the picture, a caption too long for its place ("Change room") taking a second line.
    ui::makeTextLabel(object, {.name = "Text",
                               .position = {0.0f, -68.0f},
                               .size = {220.0f, 56.0f},
                               .text = def.caption,
                               .fontSize = kBarTextSize,
                               .colour = kBarCaptionColour,
                               .horizontalAlignment = ui::HorizontalAlignment::Centre,
                               .verticalAlignment = ui::VerticalAlignment::Top,
                               .wrap = true});
    return toggle;
}

// A corner radius of half the height makes the ends full half circles: a 160 by 60 button gets a
// radius of 30.
ui::Button& makeHoverButton(Object& parent, const HoverButtonDef& def) {
    ui::RawImage& image = ui::makeRawImage(
        parent, {.name = def.name,
                 .position = def.position,
                 .size = def.size,
                 .texture = paintPanel(
                     "pill", {.size = def.size, .cornerRadius = def.size.y * 0.5f, .shade = 0.82f})});
    Object& object = image.object();
    auto& button = object.addComponent<ui::Button>();
    auto& sound = object.addComponent<AudioSource>();
    sound.clip = std::make_shared<AudioClip>(AudioClip{.name = "hover", .length = 0.2f});
    object.addComponent<HoverButtons>().hoverColour = def.hoverColour;

    // The icon sits at the left end, in the round of the pill; the text takes the rest, from a gap
    // past the icon to the right end's round, so that it never runs into the icon.
    const Colour ink{0.1f, 0.1f, 0.12f, 1.0f};
    const float iconSize = def.size.y * 0.5f;
    const float inset = def.size.y * 0.5f;
    // Both are insets from the button's ends. At 160 by 60 the icon is 30 wide and centred 30 from
    // the left end, so it stops at 45 and the text starts at 55; on the right the text stops 15
    // short.
    const float textLeft = inset + iconSize * 0.5f + 10.0f, textRight = def.size.y * 0.25f;
    ui::makeRawImage(object, {.name = "Icon",
                              .position = {-def.size.x * 0.5f + inset, 0.0f},
                              .size = Vec2(iconSize),
                              .colour = ink,
                              .texture = paintIcon(def.icon),
                              .hitTestable = false});
    // The anchors stretch the label over the button, so the negative size shrinks it by both
    // insets and the position shifts it by half their difference. At 160 by 60 that is 90 wide,
    // moved 20 to the right.
    ui::makeTextLabel(object, {.name = "Text",
                               .anchorMin = Vec2(0.0f),
                               .anchorMax = Vec2(1.0f),
                               .position = {(textLeft - textRight) * 0.5f, 0.0f},
                               .size = {-textLeft - textRight, 0.0f},
                               .text = def.text,
                               .fontSize = kBarTextSize,
                               .colour = ink,
                               .horizontalAlignment = ui::HorizontalAlignment::Centre,
                               .verticalAlignment = ui::VerticalAlignment::Middle});
    return button;
}

} // namespace app::scenes
