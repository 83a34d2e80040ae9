#pragma once

#include "engine/math.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text_label.hpp"

#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
} // namespace engine

// Scene builders make interface elements from definition structs. Every element gets a UiRect;
// `position` is its anchored position and `size` its size delta (the whole size with pinned anchors),
// in the canvas units of its canvas. Labels made here are not ray-cast targets unless asked, so text
// never hides what lies behind it from a gaze.

namespace engine::ui {

struct CanvasDef {
    std::string name{"Canvas"};
    Object* parent = nullptr;
    CanvasSpace space = CanvasSpace::World;
    /// World placement of the canvas centre (world-space canvases).
    Vec3 position{0.0f};
    Quat rotation = identityRotation();
    /// Canvas units; pixels for a screen-space canvas.
    Vec2 size{1000.0f, 1000.0f};
    /// Size of one canvas unit in metres (world-space canvases).
    float metresPerUnit = 0.001f;
    int sortingOrder = 0;
};

struct ElementDef {
    std::string name{};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
    bool active = true;
};

struct ImageDef {
    std::string name{"Image"};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
    bool active = true;
    Colour colour{1.0f};
    Sprite sprite{};
    bool hitTestable = true;
};

struct RawImageDef {
    std::string name{"RawImage"};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
    bool active = true;
    Colour colour{1.0f};
    std::shared_ptr<Texture> texture{};
    bool hitTestable = true;
};

struct TextLabelDef {
    std::string name{"Text"};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{160.0f, 30.0f};
    bool active = true;
    std::string text{};
    float fontSize = 14.0f;
    Colour colour{0.2f, 0.2f, 0.2f, 1.0f};
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wrap = true;
    std::size_t maxLines = TextLayout::kAllLines;
    bool hitTestable = false;
};

/// A button: an image (the target graphic) with the button on the same object and, when `text` is
/// not empty, a label child "Text" stretched over it.
struct ButtonDef {
    std::string name{"Button"};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{160.0f, 30.0f};
    bool active = true;
    Colour colour{1.0f};
    Sprite sprite{};
    TransitionColours colours{};
    bool interactable = true;
    std::string text{};
    float fontSize = 14.0f;
    Colour textColour{0.2f, 0.2f, 0.2f, 1.0f};
};

/// A slider: a background image (the target graphic), a "Fill" image stretched to the value and, with
/// a handle width above 0, a "Handle" image at the value.
struct SliderDef {
    std::string name{"Slider"};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{160.0f, 20.0f};
    bool active = true;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    Colour colour{1.0f};
    Colour fillColour{0.3f, 0.6f, 1.0f, 1.0f};
    Colour handleColour{1.0f};
    float handleWidth = 0.0f;
    TransitionColours colours{};
    bool interactable = true;
};

/// A drop-down: an image (the target graphic) with a caption label child "Label".
struct DropdownDef {
    std::string name{"Dropdown"};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{160.0f, 30.0f};
    bool active = true;
    std::vector<std::string> options{};
    int value = 0;
    Colour colour{1.0f};
    float fontSize = 14.0f;
    Colour textColour{0.2f, 0.2f, 0.2f, 1.0f};
    TransitionColours colours{};
    float itemHeight = 0.0f;
    bool interactable = true;
};

Canvas& makeCanvas(Engine& engine, const CanvasDef& def);
/// A bare rectangle under `parent` (a canvas object or another element).
Object& makeElement(Object& parent, const ElementDef& def);
Image& makeImage(Object& parent, const ImageDef& def);
RawImage& makeRawImage(Object& parent, const RawImageDef& def);
TextLabel& makeTextLabel(Object& parent, const TextLabelDef& def);
Button& makeButton(Object& parent, const ButtonDef& def);
Slider& makeSlider(Object& parent, const SliderDef& def);
Dropdown& makeDropdown(Object& parent, const DropdownDef& def);

} // namespace engine::ui
