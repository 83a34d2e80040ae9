#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "platform/film_layout.hpp"
#include "settings.hpp"
#include "theatre/subtitle_style.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
namespace ui {
class Button;
class TextLabel;
} // namespace ui
} // namespace engine

namespace app {
class EnvironmentControl;
class FilmView;
class ScreenPlacement;
class ToggleSwitch;
} // namespace app

// The View panel of a theatre: how the film, the screen and the subtitles look, each on a page of its
// own ("Picture", "Screen", "Subtitles") behind a tab, every control a button for the gaze.
//
// Object names: the canvas "ViewPanel" > "ViewTab Picture", "ViewTab Screen", "ViewTab Subtitles" and
// the pages "ViewPage Picture" > "StereoLayout", "Projection"; "ViewPage Screen" > "ScreenSmaller",
// "ScreenSizeValue", "ScreenLarger", "ScreenNearer", "ScreenDistanceValue", "ScreenFarther",
// "TiltDown", "TiltValue", "TiltUp", "Recentre"; "ViewPage Subtitles" > "SubtitleSize",
// "SubtitlePlace", "SubtitleBackdrop", "SubtitleEarlier", "SubtitleDelayValue", "SubtitleLater",
// "SubtitleFarther", "SubtitleDepthValue", "SubtitleNearer". A button's label is its child "Text";
// a row's caption is "<row> Caption". Pages share their place: one shows at a time.

namespace app::scenes {

/// What the panel's labels say, in sentence case.
std::string stereoCaption(platform::StereoLayout stereo);
std::string projectionCaption(platform::Projection projection);
std::string subtitleSizeCaption(int size);
std::string subtitlePlaceCaption(SubtitlePlace place);
std::string subtitleBackdropCaption(SubtitleBackdrop backdrop);
/// Tenths of a second with their sign ("+0.3 s", "0.0 s", "-1.2 s").
std::string delayCaption(int tenths);
/// Whole degrees with the sign for them ("45°").
std::string degreesCaption(int degrees);

/// The panel's behaviour, on the rig: shows the panel while its switch is on and a seat is chosen,
/// shows one page at a time, does what each control asks and keeps every label and every step's
/// availability up to date.
class ViewPanel : public engine::Behaviour {
public:
    enum class Page { Picture, Screen, Subtitles };
    static constexpr int kPages = 3;
    /// Seconds between a click on Recentre and the look it takes: time to look where the screen is
    /// to go, away from the panel.
    static constexpr int kRecentreSeconds = 3;
    static constexpr int kMostDepth = 8;
    static constexpr int kMostDelayTenths = 600;

    engine::Ref<engine::Object> panel;
    engine::Ref<ToggleSwitch> toggle;
    engine::Ref<EnvironmentControl> control;
    engine::Ref<FilmView> film;
    engine::Ref<SubtitleStyling> subtitles;
    engine::Ref<ScreenPlacement> placement;
    std::array<engine::Ref<engine::Object>, kPages> pages;
    std::array<engine::Ref<engine::ui::Button>, kPages> tabs;
    /// The tabs' colours: the open page's and the others'.
    engine::Colour openTab{1.0f};
    engine::Colour closedTab{1.0f};

    /// A label that shows a present value.
    struct Shown {
        engine::Ref<engine::ui::TextLabel> label;
        std::function<std::string()> text;
    };
    std::vector<Shown> values;
    /// A step that a limit may refuse: its button is greyed out and not clickable while refused.
    struct Step {
        engine::Ref<engine::ui::Button> button;
        std::function<bool()> allowed;
    };
    std::vector<Step> steps;

    void show(Page page);
    Page page() const { return m_page; }

    void nextStereo();
    void nextProjection();
    /// Counts kRecentreSeconds on the Recentre button's label, then brings the screen, or a 180 or
    /// 360 degree film's front, to where the viewer looks.
    void recentre();
    /// The subtitles' style through `edit`, applied by the styling component.
    void editSubtitles(const std::function<void(SubtitleStyle&)>& edit);

    /// The Recentre button's label, which shows the count.
    engine::Ref<engine::ui::TextLabel> recentreLabel;

protected:
    void onFrame() override;

private:
    engine::Sequence recentreAfter(int seconds);
    void refresh();

    Page m_page = Page::Picture;
};

struct ViewPanelDef {
    engine::Object* controls = nullptr;
    engine::Object* picture = nullptr;
    engine::Object* subtitles = nullptr;
    ToggleSwitch* toggle = nullptr;
    EnvironmentControl* control = nullptr;
    ScreenPlacement* placement = nullptr;
    engine::Colour hoverColour{1.0f};
};

/// The panel, hidden, beside the viewer where the theatre panel opens (only one opens at a time), and
/// its behaviour on the rig that `def.control` is on.
ViewPanel& addViewPanel(engine::Engine& engine, const ViewPanelDef& def);

} // namespace app::scenes
