/*
 * Builds ready-made UI objects from plain definition structs. Each builder except makeCanvas goes
 * through makeElement, which creates the child object and lays out its UiRect, and then adds and
 * fills in the components. Compound controls such as sliders and dropdowns create child elements
 * and hand references to them to the controlling component. The returned references point to
 * components owned by their objects.
 */
#include "engine/ui/builder.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine::ui {

namespace {

// Copies the layout fields that the definition types share, so that each builder can pass its own
// definition to makeElement.
template <class Def> ElementDef elementOf(const Def& def) {
    return {.name = def.name,
            .anchorMin = def.anchorMin,
            .anchorMax = def.anchorMax,
            .pivot = def.pivot,
            .position = def.position,
            .size = def.size,
            .active = def.active};
}

// The anchors span the whole parent and no extra size is added, so the label covers the parent's
// area.
TextLabel& addLabel(Object& parent, const std::string& name, const std::string& text, float fontSize,
                    const Colour& colour, HorizontalAlignment horizontal) {
    return makeTextLabel(parent, {.name = name,
                                  .anchorMin = Vec2(0.0f),
                                  .anchorMax = Vec2(1.0f),
                                  .size = Vec2(0.0f),
                                  .text = text,
                                  .fontSize = fontSize,
                                  .colour = colour,
                                  .horizontalAlignment = horizontal,
                                  .verticalAlignment = VerticalAlignment::Middle,
                                  .wrap = false});
}

} // namespace

Canvas& makeCanvas(Engine& engine, const CanvasDef& def) {
    Object& object = engine.createObject(
        {.name = def.name, .parent = def.parent, .position = def.position, .rotation = def.rotation});
    // Has to be there before setSize below, which looks up the UiRect on this object.
    object.addComponent<UiRect>();
    auto& canvas = object.addComponent<Canvas>();
    // Set before setSize, which reads the space to decide on the pivot.
    canvas.space = def.space;
    canvas.sortingOrder = def.sortingOrder;
    // Only a root canvas gets the scale. A nested one inherits it through its parent, and applying
    // 0.01 twice would shrink it to 0.0001.
    if (def.space == CanvasSpace::World && canvas.isRoot())
        canvas.setMetresPerUnit(def.metresPerUnit);
    canvas.setSize(def.size);
    return canvas;
}

// Creates the object under the parent and gives it a UiRect, which the other element builders rely
// on.
Object& makeElement(Object& parent, const ElementDef& def) {
    Object& object = parent.engine().createObject({.name = def.name, .parent = &parent});
    auto& rect = object.addComponent<UiRect>();
    rect.setAnchors(def.anchorMin, def.anchorMax);
    rect.setPivot(def.pivot);
    rect.setExtraSize(def.size);
    rect.setOffset(def.position);
    // Objects are switched off only once the layout is set. Components that the calling builder
    // adds afterwards are then attached to an inactive object.
    if (!def.active)
        object.setActive(false);
    return object;
}

Image& makeImage(Object& parent, const ImageDef& def) {
    auto& image = makeElement(parent, elementOf(def)).addComponent<Image>();
    image.colour = def.colour;
    image.sprite = def.sprite;
    image.hitTestable = def.hitTestable;
    return image;
}

RawImage& makeRawImage(Object& parent, const RawImageDef& def) {
    auto& image = makeElement(parent, elementOf(def)).addComponent<RawImage>();
    image.colour = def.colour;
    image.texture = def.texture;
    image.hitTestable = def.hitTestable;
    return image;
}

TextLabel& makeTextLabel(Object& parent, const TextLabelDef& def) {
    auto& label = makeElement(parent, elementOf(def)).addComponent<TextLabel>();
    label.text = def.text;
    label.fontSize = def.fontSize;
    label.colour = def.colour;
    label.horizontalAlignment = def.horizontalAlignment;
    label.verticalAlignment = def.verticalAlignment;
    label.wrap = def.wrap;
    label.maxLines = def.maxLines;
    label.hitTestable = def.hitTestable;
    return label;
}

// The image and the button share one object, while the caption goes on a child. Canvas collects a
// parent's graphics before its children's, so the text is drawn over the image.
Button& makeButton(Object& parent, const ButtonDef& def) {
    Object& object = makeElement(parent, elementOf(def));
    auto& image = object.addComponent<Image>();
    image.colour = def.colour;
    image.sprite = def.sprite;
    auto& button = object.addComponent<Button>();
    button.setColours(def.colours);
    button.setInteractable(def.interactable);
    // Without text no label object is created at all.
    if (!def.text.empty())
        addLabel(object, "Text", def.text, def.fontSize, def.textColour, HorizontalAlignment::Centre);
    return button;
}

// The slider's own object carries the background image. Fill and handle are children with hit
// testing off, which leaves the background as the part that can be hit.
Slider& makeSlider(Object& parent, const SliderDef& def) {
    Object& object = makeElement(parent, elementOf(def));
    object.addComponent<Image>().colour = def.colour;
    // Both x anchors are 0 and the y anchors run from 0 to 1, so the fill starts with no width at
    // the left edge and with full height.
    Image& fill = makeImage(object, {.name = "Fill",
                                     .anchorMin = Vec2(0.0f),
                                     .anchorMax = Vec2(0.0f, 1.0f),
                                     .size = Vec2(0.0f),
                                     .colour = def.fillColour,
                                     .hitTestable = false});
    Image* handle = nullptr;
    // A width of zero or less means a slider without a handle; the pointer stays null and
    // handleArea is left unset. Being created after the fill, the handle is drawn over it.
    if (def.handleWidth > 0.0f)
        handle = &makeImage(object, {.name = "Handle",
                                     .size = {def.handleWidth, 0.0f},
                                     .colour = def.handleColour,
                                     .hitTestable = false});
    auto& slider = object.addComponent<Slider>();
    // Linked before the range and value are set, so the slider already knows its parts when those
    // calls run.
    slider.fillArea = Ref<UiRect>(fill.uiRect());
    if (handle != nullptr)
        slider.handleArea = Ref<UiRect>(handle->uiRect());
    slider.setColours(def.colours);
    slider.setInteractable(def.interactable);
    // Whole numbers and the range come before the value, so the value is applied under the final
    // settings.
    slider.setWholeNumbers(def.wholeNumbers);
    slider.setMinValue(def.minValue);
    slider.setMaxValue(def.maxValue);
    slider.setValueWithoutNotify(def.value);
    return slider;
}

// Options are added before the value, which selects among them.
Dropdown& makeDropdown(Object& parent, const DropdownDef& def) {
    Object& object = makeElement(parent, elementOf(def));
    object.addComponent<Image>().colour = def.colour;
    // Created empty; the text comes from refreshShownValue at the end, once the options and the
    // value are known.
    TextLabel& caption =
        addLabel(object, "Label", "", def.fontSize, def.textColour, HorizontalAlignment::Left);
    auto& dropdown = object.addComponent<Dropdown>();
    dropdown.captionLabel = Ref<TextLabel>(&caption);
    dropdown.setColours(def.colours);
    dropdown.setInteractable(def.interactable);
    dropdown.itemHeight = def.itemHeight;
    // The items take their font size and text colour from the same definition fields as the
    // caption, so the list matches it.
    dropdown.itemFontSize = def.fontSize;
    dropdown.itemTextColour = def.textColour;
    dropdown.addOptions(def.options);
    dropdown.setValueWithoutNotify(def.value);
    dropdown.refreshShownValue();
    return dropdown;
}

} // namespace engine::ui
