/*
 * Keeps a chosen index into a list of options, mirrors it in a caption label and builds a pop-up
 * list on demand. Value changes by index go through set(), which clamps, stores, redraws the
 * caption and then optionally notifies. A left click toggles the list; a click on an item goes
 * from DropdownItem to choose(), which sets the value and closes the list. The list is built
 * afresh by show() and destroyed by hide(), so options changed while it is open appear at the next
 * opening.
 */
#include "engine/ui/dropdown.hpp"

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <string>

namespace engine::ui {

void Dropdown::setValue(int value) {
    set(value, true);
}

void Dropdown::setValueWithoutNotify(int value) {
    set(value, false);
}

void Dropdown::set(int value, bool notify) {
    // With no options the upper bound stays 0, since std::clamp needs low <= high. With three
    // options, 7 becomes 2 and -1 becomes 0, so the unset state comes from clearValue() instead.
    const int last = std::max(0, static_cast<int>(options.size()) - 1);
    const int v = std::clamp(value, 0, last);
    if (v == m_value)
        return;
    // Stored and shown before the callback, so listeners that read the dropdown see the new
    // choice.
    m_value = v;
    refreshShownValue();
    if (notify)
        onValueChanged.invoke(v);
}

void Dropdown::clearValue() {
    // -1 stands for nothing chosen: the caption is empty, no item in show() matches it, and a
    // later setValue(0) counts as a change.
    m_value = -1;
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    if (TextLabel* caption = captionLabel.get())
        caption->text =
            options.empty() || m_value < 0 ? std::string() : options[static_cast<std::size_t>(m_value)].text;
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        options.push_back({text, {}});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options.clear();
    // Back to 0 without notifying, so the first option added later shows in the caption.
    m_value = 0;
    refreshShownValue();
}

void Dropdown::show() {
    if (isExpanded() || !isInteractable())
        return;
    Engine& e = engine();
    const auto* own = object().getComponent<UiRect>();
    const float height = itemHeight > 0.0f ? itemHeight : (own ? own->size().y : 30.0f);
    const auto count = static_cast<float>(options.size());

    Object& list = e.createObject({.name = "Dropdown List", .parent = &object()});
    auto& listRect = list.addComponent<UiRect>();
    listRect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    listRect.setPivot({0.5f, 1.0f});
    listRect.setOffset(Vec2(0.0f));
    // Hangs from the dropdown's lower edge at its full width. Three options of height 30 make it
    // 90 high, the third item's top lying 60 below the list's top.
    listRect.setExtraSize({0.0f, height * count});
    // A canvas of its own so that the list sorts in front of the controls drawn after this one.
    auto& canvas = list.addComponent<Canvas>();
    const Canvas* above = object().getComponentInParent<Canvas>();
    // Hit testing puts the higher sorting order first too, so clicks reach the list before what it
    // covers.
    canvas.sortingOrder = (above ? above->sortingOrder : 0) + 1;
    list.addComponent<Image>().colour = listColour;

    for (std::size_t i = 0; i < options.size(); ++i) {
        Object& item =
            e.createObject({.name = "Item " + std::to_string(i) + ": " + options[i].text, .parent = &list});
        auto& rect = item.addComponent<UiRect>();
        rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect.setPivot({0.5f, 1.0f});
        rect.setExtraSize({0.0f, height});
        rect.setOffset({0.0f, -height * static_cast<float>(i)});
        auto& background = item.addComponent<Image>();
        background.colour = itemColour;
        background.sprite = options[i].image;
        auto& entry = item.addComponent<DropdownItem>();
        entry.dropdown = Ref<Dropdown>(this);
        entry.index = static_cast<int>(i);
        entry.setColours(itemColours);
        entry.setSelected(static_cast<int>(i) == m_value);

        Object& labelObject = e.createObject({.name = "Item Label", .parent = &item});
        auto& labelRect = labelObject.addComponent<UiRect>();
        labelRect.setAnchors(Vec2(0.0f), Vec2(1.0f));
        labelRect.setExtraSize(Vec2(0.0f));
        auto& label = labelObject.addComponent<TextLabel>();
        label.text = options[i].text;
        label.fontSize = itemFontSize;
        label.colour = itemTextColour;
        label.verticalAlignment = VerticalAlignment::Middle;
        label.hitTestable = false;
    }
    m_list = list.ref();
}

void Dropdown::hide() {
    if (Object* list = m_list.get())
        engine().destroy(*list);
    m_list.reset();
}

std::vector<Object*> Dropdown::itemObjects() const {
    std::vector<Object*> items;
    if (const Object* list = m_list.get())
        for (const Transform* child : list->transform().children())
            if (child->object().getComponent<DropdownItem>() != nullptr)
                items.push_back(&child->object());
    return items;
}

void Dropdown::onPointerClick(PointerEvent& event) {
    if (!isInteractable() || event.button != PointerButton::Left)
        return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::choose(int index) {
    // Listeners run before the list closes. Picking the current value notifies nobody but still
    // closes it.
    setValue(index);
    hide();
}

void DropdownItem::onPointerClick(PointerEvent& event) {
    if (!isInteractable() || event.button != PointerButton::Left)
        return;
    if (Dropdown* owner = dropdown.get())
        owner->choose(index);
}

} // namespace engine::ui
