/*
 * Tests buttons, sliders and drop-downs on the fixture's canvas, mostly by calling the same
 * handler interfaces a pointer would use. The first group follows a control's state into the tint
 * of its target graphic. The slider and drop-down fixtures turn canvas points into screen pixels,
 * pass them on as a drag or a click, and compare the value, the change events and the visible
 * parts. Both reuse one PointerEvent, whose screen position is set anew for each action.
 */
#include "ui_fixture.hpp"

#include <functional>

namespace engine::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ControlTest : public UiFixture {};

TEST_F(ControlTest, TransitionColourSetIsWrittenBackWholeAndTintsTheTarget) {
    Button& button = makeButton(canvasObject(), {.name = "seek", .size = {300, 30}});
    Graphic& picture = *button.graphic();
    TransitionColours set{.normal = {1, 0, 0, 1},
                          .highlighted = {0, 1, 0, 1},
                          .pressed = {0, 0, 1, 1},
                          .selected = {1, 1, 0, 1},
                          .disabled = {0.5f, 0.5f, 0.5f, 0.5f}};
    // Applies to the current state at once, with no step in between.
    button.setColours(set);
    EXPECT_THAT(picture.tint(), Near(Colour(1, 0, 0, 1)));

    // Read the whole set, change one entry, write it back: the other entries stay.
    TransitionColours read = button.colours();
    // Alters the copy only; the button sees the change when the set is written back.
    read.normal = Colour(0, 0, 0, 0);
    button.setColours(read);
    TransitionColours expected = set;
    expected.normal = Colour(0, 0, 0, 0);
    EXPECT_EQ(button.colours(), expected);
    EXPECT_THAT(picture.tint(), Near(Colour(0, 0, 0, 0)));

    PointerEvent event(*events);
    // The handlers are called directly, without a raycast, so the event's position plays no part
    // here.
    button.onPointerEnter(event);
    EXPECT_EQ(button.state(), ControlState::Highlighted);
    EXPECT_THAT(picture.tint(), Near(set.highlighted));
    button.onPointerDown(event);
    EXPECT_THAT(picture.tint(), Near(set.pressed));
    button.onPointerUp(event);
    button.onPointerExit(event);
    // Back to the normal colour, which is now the fully transparent one written back above.
    EXPECT_THAT(picture.tint(), Near(Colour(0, 0, 0, 0)));
    button.setSelected(true);
    EXPECT_THAT(picture.tint(), Near(set.selected));
    // The button is still selected at this point: Disabled takes precedence over Selected.
    button.setInteractable(false);
    EXPECT_EQ(button.state(), ControlState::Disabled);
    EXPECT_THAT(picture.tint(), Near(set.disabled));

    // The graphic's own colour is left to its owner (a hover tint writes it every frame).
    picture.colour = Colour(0.5f, 1, 1, 1);
    // The drawn colour is the graphic's own colour times the tint, per channel: 0.5 * 0.5 = 0.25
    // for red, 1 * 0.5 = 0.5 for the others and for alpha.
    EXPECT_THAT(picture.renderColour(), Near(Colour(0.25f, 0.5f, 0.5f, 0.5f)));
}

TEST_F(ControlTest, MultiplierScalesTheStateColourAndATargetGraphicElsewhereIsTinted) {
    Button& button = makeButton(canvasObject(), {.name = "b", .size = {100, 30}});
    Image& icon = makeImage(button.object(), {.name = "icon", .size = {20, 20}});
    button.targetGraphic = Ref<Graphic>(&icon);
    button.setColours({.normal = {0.4f, 0.4f, 0.4f, 1}, .multiplier = 2.0f});
    // 0.4 * 2 = 0.8 for each colour channel, while alpha ends at 1 and not at 2.
    EXPECT_THAT(icon.tint(), Near(Colour(0.8f, 0.8f, 0.8f, 1)));
}

// A control that was hidden when it was built takes its tint from its state once it shows, without
// waiting for the pointer: a panel opened later, a control built hidden, a copy of a hidden template,
// and a control switched off and on by code.
TEST_F(ControlTest, TintFollowsTheStateWhenTheControlIsShownOrHidden) {
    // Normal and disabled differ in every channel but green, so a tint left over from the other
    // state cannot pass.
    const TransitionColours set{.normal = {1, 0, 0, 1}, .disabled = {0, 0, 1, 0.5f}};
    Object& panel = makeImage(canvasObject(), {.name = "panel", .size = {400, 400}}).object();
    // Switched off before its controls are made, so they are built inside an inactive tree.
    panel.setActive(false);
    Button& inPanel = makeButton(panel, {.name = "inPanel", .colours = set});
    Button& builtHidden =
        makeButton(canvasObject(), {.name = "builtHidden", .active = false, .colours = set});
    // Cloned while the template is hidden and placed directly under the canvas, so the copy starts
    // hidden by its own object and not by a parent.
    Button& copy = *engine.clone(builtHidden.object(), &canvasObject()).getComponent<Button>();
    Slider& slider = makeSlider(panel, {.name = "slider", .colours = set});

    struct Case {
        const char* name;
        Selectable* control;
        // Switches the level that hides the control: an ancestor, its own object, or only the
        // component.
        std::function<void(bool)> show;
    };
    const Case cases[] = {
        {"inside a panel", &inPanel, [&](bool on) { panel.setActive(on); }},
        {"slider inside a panel", &slider, [&](bool on) { panel.setActive(on); }},
        {"built hidden", &builtHidden, [&](bool on) { builtHidden.object().setActive(on); }},
        {"copy of a hidden template", &copy, [&](bool on) { copy.object().setActive(on); }},
        {"component switched", &inPanel, [&](bool on) { inPanel.setEnabled(on); }},
    };
    // Every case ends shown, and the last one needs that: it switches only inPanel's component,
    // which shows because the earlier panel cases left the panel active.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(false);
        // A hidden control carries the disabled tint. For the first case this holds right after
        // building, as the panel was already off.
        EXPECT_THAT(c.control->graphic()->tint(), Near(set.disabled));
        c.show(true);
        EXPECT_EQ(c.control->state(), ControlState::Normal);
        EXPECT_THAT(c.control->graphic()->tint(), Near(set.normal));
    }
}

TEST_F(ControlTest, ButtonCallsItsListenersInOrderOnlyWhileInteractable) {
    Button& button = makeButton(canvasObject(), {.name = "b", .size = {100, 30}});
    std::vector<int> calls;
    button.onClick.addListener([&] { calls.push_back(1); });
    button.onClick.addListener([&] { calls.push_back(2); });
    PointerEvent event(*events);
    // Fetched by interface, the way a pointer finds it, so the test also shows that a button
    // offers a click handler.
    PointerClickHandler& handler = *button.object().getComponent<PointerClickHandler>();
    handler.onPointerClick(event);
    EXPECT_THAT(calls, ElementsAre(1, 2));

    button.setInteractable(false);
    handler.onPointerClick(event);
    // Made interactable again before the component is disabled, so each of the two conditions is
    // seen to block the click alone.
    button.setInteractable(true);
    button.setEnabled(false);
    handler.onPointerClick(event);
    EXPECT_THAT(calls, ElementsAre(1, 2));
    EXPECT_EQ(button.object().getComponent<DragHandler>(), nullptr); // a button is no drag target
}

// With a range of 10 to 110 over 400 units, a drag at canvas x gives 10 + (x + 200) / 4, clamped
// to the range. The tests below take their expected numbers from this.
class SliderTest : public UiFixture {
protected:
    // 400 units wide, centred on the canvas: from -200 to 200.
    Slider& slider = makeSlider(
        canvasObject(),
        {.name = "seek", .size = {400, 40}, .minValue = 10, .maxValue = 110, .value = 50, .handleWidth = 10});
    PointerEvent event{*events};

    // Sends one drag at a canvas point and returns the resulting value. The result depends on the
    // point and not on the previous value, so calls can come in any order.
    float dragAt(float canvasX, float canvasY = 0.0f) {
        event.screenPosition = pixelOnCanvas({canvasX, canvasY});
        slider.object().getComponent<DragHandler>()->onDrag(event);
        return slider.value();
    }
};

TEST_F(SliderTest, DragMapsThePointUnderThePointerToTheValue) {
    struct Case {
        float x;
        // At -100 the formula gives 10 + 100 / 4 = 35 and at 150 it gives 97.5. The ends of the
        // bar give exactly 10 and 110, so the handle's width takes nothing off the usable length,
        // and points past the ends are clamped.
        float value;
    } cases[] = {{-200, 10}, {200, 110}, {0, 60}, {-100, 35}, {150, 97.5f}, {-350, 10}, {900, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(dragAt(c.x), c.value, 1e-3f);
    }
    // Above or below the bar only its x counts.
    EXPECT_NEAR(dragAt(100, 300), 85.0f, 1e-3f);
    EXPECT_EQ(slider.object().getComponent<PointerClickHandler>(), nullptr); // drags, never clicks
}

TEST_F(SliderTest, DragFollowsATurnedAndMovedSlider) {
    slider.transform().setLocalRotation(glm::angleAxis(glm::radians(180.0f), kForward)); // upside down
    EXPECT_NEAR(dragAt(-200), 110.0f, 1e-3f); // its right edge is now on the canvas's left
    slider.transform().setLocalRotation(identityRotation());
    // Moved by 100, the bar runs from -100 to 300, so x = -100 is its left end. The rotation is
    // undone first, as otherwise that end would hold the maximum.
    slider.object().getComponent<UiRect>()->setOffset({100, 0});
    EXPECT_NEAR(dragAt(-100), 10.0f, 1e-3f);
}

TEST_F(SliderTest, ValueChangedFiresOncePerChangeWithTheClampedValue) {
    std::vector<float> seen;
    slider.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    dragAt(0);
    dragAt(0); // no change, no event
    slider.setValue(500);
    slider.setValue(-4);
    // Leaves 42 in place without an event, so that the lower maximum below has something to clamp
    // and reports 30.
    slider.setValueWithoutNotify(42);
    slider.setMaxValue(30); // clamps the value into the new range
    // Starting from 50, the events are 60 from the first drag, 110 and 10 from the two values
    // clamped to the range, and 30 from the new maximum. The repeated drag and the silent 42 add
    // none.
    EXPECT_THAT(seen, ElementsAre(60.0f, 110.0f, 10.0f, 30.0f));
    EXPECT_FLOAT_EQ(slider.value(), 30.0f);
}

TEST_F(SliderTest, WholeNumbersRoundTheDraggedValue) {
    slider.setWholeNumbers(true);
    EXPECT_FLOAT_EQ(dragAt(-198), 11.0f); // 10.5 rounds away from zero
    EXPECT_FLOAT_EQ(dragAt(-199), 10.0f); // 10.25
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    slider.setValue(35); // a quarter
    const auto* fill = slider.fillArea.get();
    const auto* handle = slider.handleArea.get();
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(handle, nullptr);
    // (35 - 10) / 100 = 0.25, so the fill is 100 of the 400 units wide, starting at the left edge.
    // The handle is centred on the end of the fill, at -200 + 100 = -100.
    EXPECT_THAT(fill->size(), Near(Vec2(100, 40)));
    EXPECT_THAT(fill->worldCorners()[0], Near(canvas->transform().transformPoint({-200, -20, 0})));
    EXPECT_THAT(handle->transform().localPosition(), Near(Vec3(-100, 0, 0)));
    EXPECT_THAT(handle->size(), Near(Vec2(10, 40)));
}

TEST_F(SliderTest, WithoutAnEventSystemTheDragUsesThePressHit) {
    PointerEvent bare;
    bare.pressHit.object = Ref<Object>(&slider.object());
    // The event has no event system to turn a pixel into a ray, so the world point recorded at the
    // press stands in for it: x = 100 gives 10 + 300 / 4 = 85.
    bare.pressHit.worldPosition = canvas->transform().transformPoint({100, 5, 0});
    slider.onDrag(bare);
    EXPECT_NEAR(slider.value(), 85.0f, 1e-3f);
}

class DropdownTest : public UiFixture {
protected:
    Dropdown& dropdown = makeDropdown(canvasObject(), {.name = "tracks",
                                                       .position = {0, 200},
                                                       .size = {300, 40},
                                                       .options = {"English", "French", "German"}});
    // Must be declared after the drop-down: members are initialised in order, so this image
    // becomes the later sibling and is drawn over the control. Its 600 units cover both the
    // control at y = 200 and the place where the list opens.
    Image& behind = makeImage(canvasObject(), {.name = "behind", .position = {0, 0}, .size = {600, 600}});
    PointerEvent event{*events};

    // Clicks whatever selectable a pointer finds at this canvas point, as the gaze pointer does.
    Object* clickAt(const Vec2& canvasPoint) {
        event.screenPosition = pixelOnCanvas(canvasPoint);
        // Hits without a selectable are passed over, so the covering panel does not swallow the
        // click.
        const auto found = EventSystem::firstSelectable(events->raycastAll(event.screenPosition));
        if (!found)
            return nullptr;
        Object& target = found->selectable->object();
        if (auto* handler = target.getComponent<PointerClickHandler>())
            handler->onPointerClick(event);
        // Still valid after a choice closes the list, because the items are destroyed only in a
        // later step.
        return &target;
    }
    std::string caption() const { return dropdown.captionLabel->text; }
};

TEST_F(DropdownTest, OpenedAndChosenByClicks) {
    // The background panel is drawn after the drop-down, but it is no selectable: the control is found.
    std::vector<int> changes;
    dropdown.onValueChanged.addListener([&](int v) { changes.push_back(v); });
    EXPECT_EQ(caption(), "English");

    EXPECT_EQ(clickAt({0, 200}), &dropdown.object());
    ASSERT_TRUE(dropdown.isExpanded());
    // Items are in option order, so the index of an item is the value it sets.
    const std::vector<Object*> items = dropdown.itemObjects();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_NE(items[0]->getComponent<Selectable>(), nullptr);
    EXPECT_TRUE(items[0]->getComponent<Selectable>()->selected()); // the current option

    // The list hangs below the control, one control height per item, in front of the panel.
    const float secondItem = 200 - 20 - 40 - 20;
    // The point is y = 120: from the control's centre at 200, down 20 to its lower edge, 40 past
    // the first item and 20 to the middle of the second.
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, secondItem})),
                ElementsAre("Item 1: French", "Dropdown List", "behind"));
    EXPECT_EQ(clickAt({0, secondItem}), items[1]);
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_THAT(changes, ElementsAre(1));
    EXPECT_EQ(caption(), "French");
    EXPECT_FALSE(dropdown.isExpanded());

    engine.step(0.02f); // the list's objects go at the safe point
    EXPECT_EQ(engine.find("Dropdown List"), nullptr);
    EXPECT_THAT(namesUnder(pixelOnCanvas({0, secondItem})), ElementsAre("behind"));
}

TEST_F(DropdownTest, ClickingTheOpenControlClosesItAndTheSameOptionChangesNothing) {
    clickAt({0, 200});
    // The open list does not cover the control, so the second click reaches it again and closes
    // the list.
    clickAt({0, 200});
    EXPECT_FALSE(dropdown.isExpanded());

    // A caption written from outside shows whether the control rewrites it: choosing the option
    // that is already the value must leave it alone.
    dropdown.captionLabel->text = "Subtitles";
    int changes = 0;
    dropdown.onValueChanged.addListener([&](int) { ++changes; });
    clickAt({0, 200});
    clickAt({0, 200 - 40}); // option 0, already the value
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(caption(), "Subtitles");
}

TEST_F(DropdownTest, ValueFromCodeUpdatesTheCaptionAndIsClamped) {
    std::vector<int> changes;
    dropdown.onValueChanged.addListener([&](int v) { changes.push_back(v); });
    dropdown.setValue(2);
    EXPECT_EQ(caption(), "German");
    // Clamped to 2, the last option and already the value, so no event follows.
    dropdown.setValue(7);
    dropdown.setValueWithoutNotify(0);
    EXPECT_EQ(caption(), "English");
    EXPECT_THAT(changes, ElementsAre(2));

    dropdown.addOptions({"Commentary"});
    dropdown.setValue(3);
    EXPECT_EQ(caption(), "Commentary");
    // With no options left the value falls back to 0 and the caption is empty; no item exists for
    // that value.
    dropdown.clearOptions();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption(), "");
    clickAt({0, 200});
    EXPECT_THAT(dropdown.itemObjects(), IsEmpty());
}

TEST_F(DropdownTest, AClearedValueLetsTheSameOptionBeChosenAgain) {
    std::vector<int> changes;
    dropdown.onValueChanged.addListener([&](int v) { changes.push_back(v); });
    dropdown.setValue(1);
    // Sets -1, which matches no option, and raises no event: the two recorded changes are setValue
    // and the later click.
    dropdown.clearValue();
    EXPECT_EQ(dropdown.value(), -1);
    EXPECT_EQ(caption(), "");
    clickAt({0, 200});
    for (const Object* item : dropdown.itemObjects())
        EXPECT_FALSE(item->getComponent<Selectable>()->selected()) << item->name();
    // The value is -1 here, so option 1 counts as a change again and fires.
    clickAt({0, 200 - 20 - 40 - 20}); // option 1 again
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_THAT(changes, ElementsAre(1, 1));
    EXPECT_EQ(caption(), "French");
}

TEST_F(DropdownTest, ANonInteractableDropdownDoesNotOpen) {
    dropdown.setInteractable(false);
    clickAt({0, 200});
    EXPECT_FALSE(dropdown.isExpanded());
}

} // namespace
} // namespace engine::ui::testing
