/*
 * Builds a hidden, gaze-driven panel of three tabbed pages and keeps it in step with the film
 * view, screen placement and subtitle styling it controls. addViewPanel makes the canvas and the
 * behaviour, then the page functions fill the pages through Builder, which leaves closures in the
 * panel's `values` and `steps`. Clicking a setting changes the component behind it, never the
 * label: while the panel is open, onFrame calls refresh, which asks the closures again. Targets
 * are held as Refs and looked up at each use, so a control without its target does nothing and
 * shows a default.
 */
#include "scenes/view_panel.hpp"

#include "controls/toggle_switch.hpp"
#include "scenes/bar_controls.hpp"
#include "scenes/icons.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/film_view.hpp"
#include "theatre/screen_placement.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app::scenes {

using namespace engine;

std::string stereoCaption(platform::StereoLayout stereo) {
    switch (stereo) {
    case platform::StereoLayout::Mono:
        return "2D";
    case platform::StereoLayout::SideBySide:
        return "Side by side";
    case platform::StereoLayout::SideBySideHalf:
        return "Half side by side";
    case platform::StereoLayout::OverUnder:
        return "Over-under";
    case platform::StereoLayout::OverUnderHalf:
        return "Half over-under";
    }
    // The switch has no default case, so a compiler can warn about an enumerator without a
    // caption; a value outside the enumeration ends here.
    return "2D";
}

std::string projectionCaption(platform::Projection projection) {
    switch (projection) {
    case platform::Projection::Flat:
        return "Flat";
    case platform::Projection::Hemisphere:
        return "180 degrees";
    case platform::Projection::Sphere:
        return "360 degrees";
    }
    return "Flat";
}

// Sizes out of range take the nearest name: -1 reads "Small" and 7 reads "Large".
std::string subtitleSizeCaption(int size) {
    return size <= 0 ? "Small" : size == 1 ? "Medium" : "Large";
}

std::string subtitlePlaceCaption(SubtitlePlace place) {
    return place == SubtitlePlace::BelowScreen ? "Under the screen" : "Inside the picture";
}

std::string subtitleBackdropCaption(SubtitleBackdrop backdrop) {
    switch (backdrop) {
    case SubtitleBackdrop::None:
        return "None";
    case SubtitleBackdrop::Shade:
        return "Shade";
    case SubtitleBackdrop::Solid:
        return "Solid";
    }
    return "None";
}

// The sign is written apart from the digits, because integer division would lose it for delays
// under a second: -5 gives "-", then 5 / 10 = 0 and 5 % 10 = 5, so "-0.5 s". Zero has no sign.
std::string delayCaption(int tenths) {
    const int whole = std::abs(tenths);
    std::string text = tenths > 0 ? "+" : tenths < 0 ? "-" : "";
    text += std::to_string(whole / 10) + "." + std::to_string(whole % 10) + " s";
    return text;
}

std::string degreesCaption(int degrees) {
    return std::to_string(degrees) + "\u00b0";
}

namespace {

constexpr Colour kFieldColour{0.2f, 0.21f, 0.25f, 1.0f};
constexpr Colour kPanelColour{0.06f, 0.065f, 0.08f, 0.9f};
// 1.2 degrees of cap height at the panel's far corners.
constexpr float kFontSize = 54.0f;
// Where the theatre panel opens, 26 degrees to the right and clear of the screen, but nearer than the
// nearest screen (1.5 m): a screen brought close would hide it. Its units shrink by as much, so that
// it looks as large as a panel of millimetres at 1.7 m.
constexpr Vec3 kPlace{0.548f, 0.0f, 1.1235f};
// The 1.25 is the length of kPlace, the root of 0.548² + 1.1235², so the two must change together.
// A unit comes to about 0.735 mm, which makes the panel about 0.81 m wide.
constexpr float kMetresPerUnit = 0.001f * 1.25f / 1.7f;
constexpr Vec2 kSize{1100.0f, 760.0f};
constexpr float kRowHeight = 80.0f;
// Positions are centres, measured from the middle of the panel with y upwards. Row 0 lies at 175
// and row 4 at -225, whose lower edge of -265 is still inside the panel's -380.
constexpr float kFirstRow = 175.0f;
constexpr float kRowStep = 100.0f;
// A row: its caption at the left, its controls in the rest.
constexpr float kCaptionX = -350.0f;
// Captions span -520 to -180 and controls -160 to 520, so a gap of 20 stays between them; a change
// to one width or centre has to keep that gap.
constexpr float kCaptionWidth = 340.0f;
constexpr float kControlsX = 180.0f;
constexpr float kControlsWidth = 680.0f;
constexpr float kStepWidth = 235.0f;

// Turns +Z to point from the origin through p: the pitch on the right is applied first, then the
// yaw, so the panel never rolls. For kPlace the yaw is atan2(0.548, 1.1235), about 26 degrees, and
// the pitch is zero.
Quat facingEye(Vec3 p) {
    return glm::angleAxis(std::atan2(p.x, p.z), kUp) *
           glm::angleAxis(std::atan2(-p.y, glm::length(Vec2(p.x, p.z))), kRight);
}

float rowY(int row) {
    return kFirstRow - float(row) * kRowStep;
}

// The listener holds a Ref and its own copy of the action, so a click that finds no panel is
// ignored. Actions receive the panel as an argument and need not capture it.
template <class Action> void onClick(ui::Button& button, ViewPanel& panel, Action action) {
    button.onClick.addListener([ref = Ref<ViewPanel>(panel), action] {
        if (ViewPanel* p = ref.get())
            action(*p);
    });
}

// Lives only while addViewPanel runs. Closures that outlast the build must therefore capture Refs
// or values, never the Builder itself.
struct Builder {
    ViewPanel& panel;
    Colour hover;

    ui::Button& button(Object& parent, std::string name, Vec2 position, Vec2 size, std::string text) {
        ui::Button& b = ui::makeButton(
            parent, {.name = std::move(name),
                     .position = position,
                     .size = size,
                     .sprite = {.texture = paintPanel("field", {.size = size, .cornerRadius = 16.0f, .shade = 0.8f})},
                     .colours = {.normal = kFieldColour,
                                 .highlighted = hover,
                                 .disabled = {kFieldColour.r, kFieldColour.g, kFieldColour.b, 0.3f}},
                     .text = std::move(text),
                     .fontSize = kFontSize,
                     .textColour = kBarTextColour});
        return b;
    }

    ui::TextLabel& label(Object& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                         ui::HorizontalAlignment alignment) {
        return ui::makeTextLabel(parent, {.name = std::move(name),
                                          .position = position,
                                          .size = size,
                                          .text = std::move(text),
                                          .fontSize = kFontSize,
                                          .colour = kBarTextColour,
                                          .horizontalAlignment = alignment,
                                          .verticalAlignment = ui::VerticalAlignment::Middle,
                                          .wrap = false});
    }

    void caption(Object& page, std::string_view row, int index, std::string text) {
        label(page, std::string(row) + " Caption", {kCaptionX, rowY(index)}, {kCaptionWidth, kRowHeight},
              std::move(text), ui::HorizontalAlignment::Left);
    }

    // Looks at direct children only and returns the first label. Callers dereference the result at
    // once, so the button passed in must have a label child.
    ui::TextLabel* labelOf(ui::Button& b) {
        for (Transform* child : b.transform().children())
            if (auto* text = child->object().getComponent<ui::TextLabel>())
                return text;
        return nullptr;
    }

    // A button across the controls that shows the present value and moves to the next one.
    template <class Action>
    void cycle(Object& page, std::string name, int index, std::string caption, std::function<std::string()> value,
               Action action) {
        // `this->` is needed because the parameter hides the member function of the same name.
        this->caption(page, name, index, std::move(caption));
        ui::Button& b = button(page, name, {kControlsX, rowY(index)}, {kControlsWidth, kRowHeight}, value());
        onClick(b, panel, action);
        // `value` may be moved only here, after the call above that gave the button its first
        // text.
        panel.values.push_back({.label = Ref<ui::TextLabel>(*labelOf(b)), .text = std::move(value)});
    }

    // Two steps either side of the present value.
    template <class Less, class More>
    void stepper(Object& page, int index, std::string caption, std::string_view row,
                 std::array<std::string, 2> names, std::array<std::string, 2> texts,
                 std::function<std::string()> value, Less less, std::function<bool()> canLess, More more,
                 std::function<bool()> canMore) {
        this->caption(page, row, index, std::move(caption));
        const float y = rowY(index);
        // Both buttons sit flush with the ends of the control area: centres at -42.5 and 402.5,
        // covering -160 to 75 and 285 to 520. The value gets the 210 units between them.
        const float left = kControlsX - kControlsWidth * 0.5f + kStepWidth * 0.5f;
        const float right = kControlsX + kControlsWidth * 0.5f - kStepWidth * 0.5f;
        ui::Button& lessButton = button(page, names[0], {left, y}, {kStepWidth, kRowHeight}, texts[0]);
        onClick(lessButton, panel, less);
        ui::Button& moreButton = button(page, names[1], {right, y}, {kStepWidth, kRowHeight}, texts[1]);
        onClick(moreButton, panel, more);
        ui::TextLabel& shown = label(page, std::string(row) + "Value", {kControlsX, y},
                                     {kControlsWidth - 2.0f * kStepWidth, kRowHeight}, value(),
                                     ui::HorizontalAlignment::Centre);
        panel.values.push_back({.label = Ref<ui::TextLabel>(shown), .text = std::move(value)});
        // The limits are only stored here; refresh applies them once the panel is open.
        panel.steps.push_back({.button = Ref<ui::Button>(lessButton), .allowed = std::move(canLess)});
        panel.steps.push_back({.button = Ref<ui::Button>(moreButton), .allowed = std::move(canMore)});
    }
};

// Needs enumerators numbered from 0 without gaps, and a `count` that matches the enumeration. With
// a count of 3, value 2 becomes (2 + 1) % 3 = 0, back to the first.
template <class T> T next(T value, int count) {
    return static_cast<T>((static_cast<int>(value) + 1) % count);
}

void buildPicturePage(Builder& b, Object& page) {
    ViewPanel& panel = b.panel;
    // Copies the film Ref now, so `panel.film` must be set before this page is built. Without a
    // film the captions describe a default layout.
    const auto layout = [ref = panel.film] {
        return ref ? ref->layout() : platform::FilmLayout{};
    };
    b.cycle(page, "StereoLayout", 0, "Layout", [layout] { return stereoCaption(layout().stereo); },
            [](ViewPanel& p) { p.nextStereo(); });
    b.cycle(page, "Projection", 1, "Projection", [layout] { return projectionCaption(layout().projection); },
            [](ViewPanel& p) { p.nextProjection(); });
}

void buildScreenPage(Builder& b, Object& page) {
    Ref<ScreenPlacement> placement = b.panel.placement;
    // Turns a question about the placement into one without arguments, as Step::allowed wants.
    // Without a placement the answer is false, which greys the step out.
    const auto with = [placement](auto f) {
        return [placement, f]() {
            ScreenPlacement* p = placement.get();
            return p != nullptr && f(*p);
        };
    };
    // The counterpart for clicks: it fits onClick's signature, ignores the panel and does nothing
    // without a placement.
    const auto act = [placement](auto f) {
        return [placement, f](ViewPanel&) {
            if (ScreenPlacement* p = placement.get())
                f(*p);
        };
    };
    b.stepper(
        page, 0, "Size", "ScreenSize", {"ScreenSmaller", "ScreenLarger"}, {"Smaller", "Larger"},
        [placement] {
            // Rounded rather than truncated, so a scale a hair under 1.1 still reads "110 %".
            return placement ? std::to_string(int(std::lround(placement->scale() * 100.0f))) + " %" : "";
        },
        act([](ScreenPlacement& p) { p.smaller(); }), with([](ScreenPlacement& p) { return p.canShrink(); }),
        act([](ScreenPlacement& p) { p.larger(); }), with([](ScreenPlacement& p) { return p.canGrow(); }));
    b.stepper(
        page, 1, "Distance", "ScreenDistance", {"ScreenNearer", "ScreenFarther"}, {"Nearer", "Farther"},
        [placement]() -> std::string {
            // Stands in for a number when the distance is not free to change, or when there is no
            // placement. The lambda spells out its return type because this literal and the string
            // below would deduce different ones.
            if (!placement || !placement->distanceIsFree())
                return "Seat";
            // Rounding to whole tenths first lets the carry reach the metres: 2.96 becomes 30
            // tenths and reads "3.0 m".
            const int tenths = int(std::lround(placement->distance() * 10.0f));
            return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " m";
        },
        act([](ScreenPlacement& p) { p.nearer(); }), with([](ScreenPlacement& p) { return p.canComeNearer(); }),
        act([](ScreenPlacement& p) { p.farther(); }), with([](ScreenPlacement& p) { return p.canGoFarther(); }));
    b.stepper(
        page, 2, "Lying down", "Tilt", {"TiltDown", "TiltUp"}, {"Lower", "Higher"},
        [placement] { return degreesCaption(placement ? placement->tilt() : 0); },
        act([](ScreenPlacement& p) { p.tiltDown(); }), with([](ScreenPlacement& p) { return p.tilt() > 0; }),
        act([](ScreenPlacement& p) { p.tiltUp(); }),
        with([](ScreenPlacement& p) { return p.tilt() < ScreenPlacement::kMostTilt; }));
    // Lowered by 20 units, which doubles the usual gap of 20 and sets this button apart from the
    // rows above.
    ui::Button& recentre =
        b.button(page, "Recentre", {0.0f, rowY(3) - 20.0f}, {kSize.x - 120.0f, kRowHeight}, "Recentre where I look");
    onClick(recentre, b.panel, [](ViewPanel& p) { p.recentre(); });
    // Kept out of `values` on purpose: refresh would overwrite the countdown on the next frame.
    b.panel.recentreLabel = Ref<ui::TextLabel>(*b.labelOf(recentre));
}

void buildSubtitlesPage(Builder& b, Object& page) {
    Ref<SubtitleStyling> styling = b.panel.subtitles;
    // Reads the style afresh at each call, so the closures below follow changes made elsewhere
    // too. Without styling they see a default SubtitleStyle.
    const auto style = [styling] {
        return styling ? styling->style() : SubtitleStyle{};
    };
    b.cycle(page, "SubtitleSize", 0, "Size", [style] { return subtitleSizeCaption(style().size); },
            [](ViewPanel& p) {
                // The modulus keeps the size in range here, since editSubtitles clamps only the
                // delay and the depth.
                p.editSubtitles([](SubtitleStyle& s) { s.size = (s.size + 1) % SubtitleStyle::kSizeSteps; });
            });
    b.cycle(page, "SubtitlePlace", 1, "Position", [style] { return subtitlePlaceCaption(style().place); },
            [](ViewPanel& p) { p.editSubtitles([](SubtitleStyle& s) { s.place = next(s.place, 2); }); });
    b.cycle(page, "SubtitleBackdrop", 2, "Background", [style] { return subtitleBackdropCaption(style().backdrop); },
            [](ViewPanel& p) { p.editSubtitles([](SubtitleStyle& s) { s.backdrop = next(s.backdrop, 3); }); });
    // The limits are strict, so a button greys out on reaching its end: at 600 tenths, shown as
    // "+60.0 s", "Later" is refused.
    b.stepper(
        page, 3, "Delay", "SubtitleDelay", {"SubtitleEarlier", "SubtitleLater"}, {"- 0.1 s", "+ 0.1 s"},
        [style] { return delayCaption(style().delayTenths); },
        [](ViewPanel& p) { p.editSubtitles([](SubtitleStyle& s) { --s.delayTenths; }); },
        [style] { return style().delayTenths > -ViewPanel::kMostDelayTenths; },
        [](ViewPanel& p) { p.editSubtitles([](SubtitleStyle& s) { ++s.delayTenths; }); },
        [style] { return style().delayTenths < ViewPanel::kMostDelayTenths; });
    // Depth grows towards the viewer: step 0 is the farthest and kMostDepth the nearest.
    b.stepper(
        page, 4, "Depth", "SubtitleDepth", {"SubtitleFarther", "SubtitleNearer"}, {"Farther", "Nearer"},
        [style] { return "Step " + std::to_string(style().depth); },
        [](ViewPanel& p) { p.editSubtitles([](SubtitleStyle& s) { --s.depth; }); },
        [style] { return style().depth > 0; },
        [](ViewPanel& p) { p.editSubtitles([](SubtitleStyle& s) { ++s.depth; }); },
        [style] { return style().depth < ViewPanel::kMostDepth; });
}

} // namespace

// Tab colours follow the page as well as visibility, so every page change must come through here.
// Pages or tabs not yet set are skipped.
void ViewPanel::show(Page page) {
    m_page = page;
    for (int i = 0; i < kPages; ++i) {
        if (pages[std::size_t(i)])
            pages[std::size_t(i)]->setActive(i == int(page));
        if (ui::Button* tab = tabs[std::size_t(i)].get()) {
            // Only `normal` is replaced in a copy of the present colours, which keeps the
            // highlighted and disabled ones.
            ui::TransitionColours colours = tab->colours();
            colours.normal = i == int(page) ? openTab : closedTab;
            tab->setColours(colours);
        }
    }
}

// Reads the whole layout, changes one field and writes it back, so the projection survives. The 5
// must match the number of stereo layouts.
void ViewPanel::nextStereo() {
    if (FilmView* view = film.get()) {
        platform::FilmLayout layout = view->layout();
        layout.stereo = next(layout.stereo, 5);
        view->setLayout(layout);
    }
}

// As nextStereo, with the stereo layout kept and 3 as the number of projections.
void ViewPanel::nextProjection() {
    if (FilmView* view = film.get()) {
        platform::FilmLayout layout = view->layout();
        layout.projection = next(layout.projection, 3);
        view->setLayout(layout);
    }
}

void ViewPanel::editSubtitles(const std::function<void(SubtitleStyle&)>& edit) {
    if (SubtitleStyling* styling = subtitles.get()) {
        SubtitleStyle style = styling->style();
        edit(style);
        // Clamped after the edit, so the limits hold for any edit and not just for buttons that
        // refresh has greyed out in time. The component receives one finished style, never a
        // half-edited one.
        style.delayTenths = std::clamp(style.delayTenths, -kMostDelayTenths, kMostDelayTenths);
        style.depth = std::clamp(style.depth, 0, kMostDepth);
        styling->setStyle(style);
    }
}

void ViewPanel::recentre() {
    // A second click starts the count again.
    stopSequences();
    startSequence(recentreAfter(kRecentreSeconds));
}

// Shows 3, 2, 1 for a second each when given kRecentreSeconds. Everything is looked up again after
// the waits, because labels, camera and targets may have changed meanwhile.
Sequence ViewPanel::recentreAfter(int seconds) {
    for (int left = seconds; left > 0; --left) {
        if (recentreLabel)
            recentreLabel->text = "Look where it should be: " + std::to_string(left);
        // The parameter hides the function of the same name, hence the qualifier.
        co_await engine::seconds(1.0f);
    }
    // Restored before the camera check, so that leaving early does not strand the count on the
    // button.
    if (recentreLabel)
        recentreLabel->text = "Recentre where I look";
    const Camera* camera = engine().viewCamera();
    if (camera == nullptr)
        co_return;
    // Taken after the count, not at the click, when the gaze was still on the button.
    const Vec3 gaze = camera->transform().forward();
    // A 180 or 360 degree film is turned itself and the placement stays as it is. A flat film, or
    // no film view at all, moves the screen instead.
    FilmView* view = film.get();
    if (view != nullptr && view->layout().projection != platform::Projection::Flat)
        view->recentre(gaze);
    else if (ScreenPlacement* p = placement.get())
        p->recentre(gaze);
}

// Runs on the object of `control` rather than on the panel, so it can still open the panel while
// that is inactive.
void ViewPanel::onFrame() {
    const EnvironmentControl* c = control.get();
    const bool open = toggle && toggle->toggled && c != nullptr && c->seatSelected && !c->leaving();
    if (panel && panel->isActive() != open)
        panel->setActive(open);
    // Comes after the activation, so labels and limits are already right in the frame that opens
    // the panel.
    if (open)
        refresh();
}

// Covers rows on hidden pages too, so a page is up to date when its tab opens. Labels and buttons
// are written only when something differs.
void ViewPanel::refresh() {
    for (const Shown& shown : values)
        if (ui::TextLabel* label = shown.label.get()) {
            std::string text = shown.text();
            if (label->text != text)
                label->text = std::move(text);
        }
    for (const Step& step : steps)
        if (ui::Button* button = step.button.get()) {
            const bool allowed = step.allowed();
            if (button->interactable() != allowed)
                button->setInteractable(allowed);
        }
}

// `def.toggle` and `def.control` must be set, as they are dereferenced unchecked; `picture`,
// `subtitles` and `placement` may be null and leave their Refs empty.
ViewPanel& addViewPanel(Engine& engine, const ViewPanelDef& def) {
    ui::Canvas& canvas = ui::makeCanvas(engine, {.name = "ViewPanel",
                                                 .parent = def.controls,
                                                 .position = kPlace,
                                                 .rotation = facingEye(kPlace),
                                                 .size = kSize,
                                                 .metresPerUnit = kMetresPerUnit});
    Object& root = canvas.object();
    auto& background = root.addComponent<ui::Image>();
    background.colour = kPanelColour;
    background.sprite.texture = paintPanel("panel", {.size = kSize, .cornerRadius = 36.0f, .shade = 0.75f});

    auto& panel = def.control->object().addComponent<ViewPanel>();
    panel.panel = root.ref();
    panel.toggle = Ref<ToggleSwitch>(*def.toggle);
    panel.control = Ref<EnvironmentControl>(*def.control);
    if (def.picture != nullptr)
        if (auto* view = def.picture->getComponent<FilmView>())
            panel.film = Ref<FilmView>(*view);
    if (def.subtitles != nullptr)
        if (auto* styling = def.subtitles->getComponent<SubtitleStyling>())
            panel.subtitles = Ref<SubtitleStyling>(*styling);
    if (def.placement != nullptr)
        panel.placement = Ref<ScreenPlacement>(*def.placement);
    // Both colours must be in place before the call to show below, which paints the tabs with
    // them.
    panel.openTab = def.hoverColour;
    panel.closedTab = kFieldColour;

    Builder b{.panel = panel, .hover = def.hoverColour};
    constexpr std::array<std::string_view, ViewPanel::kPages> kTabs{"Picture", "Screen", "Subtitles"};
    // Tab centres fall at -355, 0 and 355, so the tabs span -520 to 520 and line up with the outer
    // edges of the rows.
    constexpr float kTabWidth = 330.0f, kTabY = 290.0f;
    // The index is also the Page value, so the names in kTabs must keep the order of that
    // enumeration, as must the three page functions called after the loop.
    for (int i = 0; i < ViewPanel::kPages; ++i) {
        const std::string name(kTabs[std::size_t(i)]);
        ui::Button& tab = b.button(root, "ViewTab " + name, {(float(i) - 1.0f) * (kTabWidth + 25.0f), kTabY},
                                   {kTabWidth, kRowHeight}, name);
        onClick(tab, panel, [i](ViewPanel& p) { p.show(static_cast<ViewPanel::Page>(i)); });
        panel.tabs[std::size_t(i)] = Ref<ui::Button>(tab);
        Object& page = ui::makeElement(root, {.name = "ViewPage " + name, .size = kSize});
        panel.pages[std::size_t(i)] = page.ref();
    }
    // These come after the Refs are filled in, because the closures copy them while the pages are
    // built.
    buildPicturePage(b, *panel.pages[0]);
    buildScreenPage(b, *panel.pages[1]);
    buildSubtitlesPage(b, *panel.pages[2]);
    panel.show(ViewPanel::Page::Picture);
    // Only the root is switched off; the first page stays active beneath it, ready for onFrame to
    // open the panel.
    root.setActive(false);
    return panel;
}

} // namespace app::scenes
