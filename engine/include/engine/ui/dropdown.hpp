#pragma once

#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text_label.hpp"

#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace engine::ui {

struct OptionData {
    std::string text;
    /// Optional picture beside the text.
    Sprite image;
};

/// A choice among options. A click opens the list of options below the control, each a selectable
/// item; a click on an item sets the value and closes the list, and a click on the control while the
/// list is open closes it. The list is built on opening and destroyed on closing. Main thread only.
class Dropdown : public Selectable, public PointerClickHandler {
public:
    /// Shows the chosen option's text.
    Ref<TextLabel> captionLabel;
    std::vector<OptionData> options;
    /// Fired with the new index whenever the value changes (by an item or by setValue).
    Event<int> onValueChanged;

    /// Look of the open list; item height 0 means the control's own height.
    float itemHeight = 0.0f;
    float itemFontSize = 14.0f;
    Colour listColour{1.0f};
    Colour itemColour{1.0f};
    Colour itemTextColour{0.2f, 0.2f, 0.2f, 1.0f};
    TransitionColours itemColours{};

    /// Index of the chosen option; -1 after clearValue until an option is chosen.
    int value() const { return m_value; }
    /// Clamped to the options (0 without any); updates the caption and fires onValueChanged if it
    /// changed. The same value does nothing, the caption included.
    void setValue(int value);
    void setValueWithoutNotify(int value);
    /// No option chosen (value -1, empty caption), without notifying: a choice of any option after it,
    /// the one chosen before included, fires onValueChanged.
    void clearValue();
    /// Caption = the chosen option's text (empty without options).
    void refreshShownValue();
    /// Appends options and refreshes the caption.
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();

    /// Opens the list (once): a nested canvas sorted in front of this control's canvas.
    void show();
    /// Closes the list; its objects are destroyed at the next safe point.
    void hide();
    bool isExpanded() const { return static_cast<bool>(m_list); }
    /// The open list's root object, or null.
    Object* listObject() const { return m_list.get(); }
    /// The open list's item objects in option order, empty while closed.
    std::vector<Object*> itemObjects() const;

    void onPointerClick(PointerEvent& event) override;

private:
    friend class DropdownItem;
    void set(int value, bool notify);
    void choose(int index);

    int m_value = 0;
    Ref<Object> m_list;
};

/// One item of an open drop-down list; made by Dropdown::show.
class DropdownItem : public Selectable, public PointerClickHandler {
public:
    Ref<Dropdown> dropdown;
    int index = 0;

    void onPointerClick(PointerEvent& event) override;
};

} // namespace engine::ui
