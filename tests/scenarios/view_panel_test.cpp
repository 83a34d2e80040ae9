// The View panel: opened from the bar like the other panels, it changes how the film is shown, where
// the screen stands, the tilt for a viewer lying down and the subtitles' style, every control by
// dwelling on it; the screen's placement and the tilt come back with the theatre.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/film_view.hpp"
#include "theatre/screen_placement.hpp"
#include "scenes/view_panel.hpp"
#include "theatre/subtitle_style.hpp"

#include <algorithm>
#include <cmath>

namespace scenario {
namespace {

using namespace engine;

// The engine's lookup passes over hidden objects, so false means hidden or absent alike. A
// misspelt name therefore also satisfies an EXPECT_FALSE, which is why the tests check the same
// names as shown too.
bool shown(const Scenario& s, std::string_view name) {
    return s.engine.find(name) != nullptr;
}

// The frame lets the engine see the gaze leave whatever it rested on before the next dwell begins.
void lookAway(Scenario& s) {
    s.lookIntoSpace();
    s.frames(1);
}

// One click of a control: the gaze comes to it fresh, as a viewer's would after the last click.
void click(Scenario& s, std::string_view name) {
    lookAway(s);
    // An ASSERT inside a helper leaves only the helper: after a click that never lands the test is
    // marked failed but runs on, so later failures in the same test may just follow from this one.
    ASSERT_GT(s.dwellClick(name), 0) << name;
    // One more frame, so that what the click changed is in place before the caller reads it.
    s.frames(1);
}

// Takes the first label among the control's direct children, as on a button with its caption in a
// child, and falls back to a label on the object itself. Labels nested deeper are not searched.
std::string textOf(const Scenario& s, std::string_view control) {
    for (const Transform* child : s.object(control).transform().children())
        if (const auto* label = child->object().getComponent<ui::TextLabel>())
            return label->text;
    return s.component<ui::TextLabel>(control).text;
}

// Tells whether a step button still has somewhere to go; the tests use it both as a check and to
// end their loops at a limit.
bool clickable(const Scenario& s, std::string_view control) {
    return s.component<ui::Button>(control).interactable();
}

float degreesBetween(Vec3 a, Vec3 b) {
    // Rounding can leave the dot product of two unit vectors just above 1, where acos gives NaN
    // and every comparison with it fails; the clamp prevents that. Neither vector may have zero
    // length.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// An object by name, shown or not (the bar hides while the gaze is on the screen).
const Object& anyNamed(const Scenario& s, std::string_view name) {
    // Walks the whole object list instead of using find, which leaves out hidden objects.
    // Destroyed ones can still be in the list and must be passed over.
    for (const Object* o : s.engine.objects())
        if (!o->destroyed() && o->name() == name)
            return *o;
    ADD_FAILURE() << "no " << name;
    // A reference has to be returned, so the player stands in; the failure is already recorded and
    // the test can run to its end.
    return s.object("VrPlayer");
}

// Where the viewer's eye is in the world, read afresh on each call; distances and angles to the
// screen and panels are measured from here.
Vec3 eye(const Scenario& s) {
    return s.object("View Camera").transform().position();
}

// Seated with the panel open on `page`.
void openPanel(Scenario& s, std::string_view theatre, std::string_view seat, std::string_view page) {
    s.enter(theatre);
    // An empty seat name means the theatre is used just as it is entered, as the screening room is
    // below.
    if (!seat.empty())
        s.chooseSeat(seat);
    click(s, "ViewPanelToggle");
    ASSERT_TRUE(shown(s, "ViewPanel"));
    click(s, std::string("ViewTab ") + std::string(page));
}

TEST(ViewPanel, OpensBesideTheViewerKeepsTheFilmOnAndIsTheOnlySidePanelOpen) {
    Scenario s;
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat B5");
    EXPECT_FALSE(shown(s, "ViewPanel"));
    click(s, "ViewPanelToggle");
    ASSERT_TRUE(shown(s, "ViewPanel"));
    const Vec3 toPanel = s.object("ViewPanel").transform().position() - eye(s);
    // Measured from the player's forward and not the camera's, because the click has just turned
    // the head towards the toggle.
    const float degrees = degreesBetween(toPanel, s.object("VrPlayer").transform().forward());
    EXPECT_LT(degrees, 30.0f);
    EXPECT_GT(degrees, 15.0f) << "to the side, clear of the screen";
    EXPECT_LT(glm::length(toPanel), app::ScreenPlacement::kNearest) << "before the nearest screen";
    s.frames(2);
    EXPECT_TRUE(shown(s, "VideoPlayer")) << "the film goes on while the viewer changes how it looks";

    // The gallery closes it, and it closes the gallery.
    click(s, "VideoGalleryToggle");
    // The toggle is checked along with the panel: were it left on after its panel closed, the next
    // click would switch it off and open nothing.
    EXPECT_FALSE(s.component<app::ToggleSwitch>("ViewPanelToggle").toggled);
    EXPECT_FALSE(shown(s, "ViewPanel"));
    click(s, "ViewPanelToggle");
    EXPECT_FALSE(s.component<app::ToggleSwitch>("VideoGalleryToggle").toggled);
    s.frames(1);
    EXPECT_TRUE(shown(s, "ViewPanel"));
    EXPECT_FALSE(shown(s, "VideoGallery"));

    // One page at a time.
    EXPECT_TRUE(shown(s, "StereoLayout"));
    // No tab was clicked before this, so the panel has opened on the Picture page by itself.
    click(s, "ViewTab Subtitles");
    EXPECT_FALSE(shown(s, "StereoLayout"));
    EXPECT_TRUE(shown(s, "SubtitleSize"));
}

TEST(ViewPanel, ThePictureRowsSetTheFilmsLayoutAndShowIt) {
    Scenario s;
    openPanel(s, app::scenes::kClassicHall, "Seat C4", "Picture");
    auto& film = s.component<app::FilmView>("VideoPlayer");
    EXPECT_EQ(textOf(s, "StereoLayout"), "2D");
    click(s, "StereoLayout");
    EXPECT_EQ(film.layout().stereo, platform::StereoLayout::SideBySide);
    EXPECT_EQ(textOf(s, "StereoLayout"), "Side by side");
    // Four more clicks complete the cycle of five layouts and wrap round to 2D, so the projection
    // below is tested on a mono film.
    for (const char* expected : {"Half side by side", "Over-under", "Half over-under", "2D"}) {
        click(s, "StereoLayout");
        EXPECT_EQ(textOf(s, "StereoLayout"), expected);
    }
    click(s, "Projection");
    click(s, "Projection");
    // Comparing the whole layout also shows that stepping the projection leaves the stereo setting
    // alone.
    EXPECT_EQ(film.layout(), (platform::FilmLayout{platform::StereoLayout::Mono, platform::Projection::Sphere}));
    EXPECT_EQ(textOf(s, "Projection"), "360 degrees");
}

TEST(ViewPanel, TheVoidsScreenGrowsAndComesNearerWithinComfortableLimitsAndKeepsItsCurveAboutTheEye) {
    Scenario s;
    openPanel(s, app::scenes::kVoid, "Seat A3", "Screen");
    auto& placement = s.component<app::ScreenPlacement>("VrPlayer");
    const float firstDegrees = placement.widthDegrees();
    const Vec3 subtitlesBefore = anyNamed(s, "Subtitles").transform().position();

    // The cap of 20 clicks keeps the loop finite if the button never goes dead; the check after it
    // tells which of the two ended it.
    for (int i = 0; i < 20 && clickable(s, "ScreenLarger"); ++i)
        click(s, "ScreenLarger");
    EXPECT_FALSE(clickable(s, "ScreenLarger")) << "it stops growing";
    EXPECT_NEAR(placement.widthDegrees(), app::ScreenPlacement::kWidestDegrees, 0.5f);
    EXPECT_GT(placement.widthDegrees(), firstDegrees);
    // The label shows the scale as a rounded whole percentage: a scale of 1.254 reads "125 %".
    EXPECT_EQ(textOf(s, "ScreenSizeValue"), std::to_string(int(std::lround(placement.scale() * 100.0f))) + " %");

    for (int i = 0; i < 20 && clickable(s, "ScreenNearer"); ++i)
        click(s, "ScreenNearer");
    EXPECT_FALSE(clickable(s, "ScreenNearer"));
    EXPECT_NEAR(placement.distance(), app::ScreenPlacement::kNearest, 1e-3f);
    // The screen is already at its widest angle, and coming nearer widens it: a flat screen 2 m
    // across takes about 53 degrees at 2 m but 67 at 1.5 m. So its size has to shrink as it
    // approaches.
    EXPECT_LE(placement.widthDegrees(), app::ScreenPlacement::kWidestDegrees + 0.01f) << "nearer, not wider";
    EXPECT_EQ(textOf(s, "ScreenDistanceValue"), "1.5 m");

    // The screen stands there, and its picture is bent about the eye at its new distance.
    const Object& screen = s.object("Screen");
    EXPECT_NEAR(glm::length(screen.transform().position() - eye(s)), 1.5f, 1e-3f);
    const auto& picture = *s.object("VideoPlayer").getComponent<MeshRenderer>()->mesh;
    const Transform& at = s.object("VideoPlayer").transform();
    const Vec3 axis = screen.transform().rotation() * kUp;
    float worst = 0.0f;
    for (const Vec3& v : picture.vertices()) {
        const Vec3 off = at.transformPoint(v) - eye(s);
        // Taking away the part of the offset along the screen's up axis leaves the distance from
        // the upright line through the eye, which is the radius of the curve. With the axis at (0,
        // 1, 0), an offset of (0.9, 0.4, 1.2) leaves (0.9, 0, 1.2), of length 1.5, so that vertex
        // is exactly on the circle.
        worst = std::max(worst, std::abs(glm::length(off - glm::dot(off, axis) * axis) - 1.5f));
    }
    EXPECT_LT(worst, 0.02f) << "metres off the circle about the eye";
    EXPECT_LT(glm::length(anyNamed(s, "Subtitles").transform().position() - eye(s)),
              glm::length(subtitlesBefore - eye(s)) * 0.5f)
        << "the subtitles come with the screen";

    // Smaller stops at the least comfortable size.
    for (int i = 0; i < 30 && clickable(s, "ScreenSmaller"); ++i)
        click(s, "ScreenSmaller");
    EXPECT_NEAR(placement.widthDegrees(), app::ScreenPlacement::kNarrowestDegrees, 0.5f);
    // Distance goes by a factor, not by a fixed length. Starting from 1.5 also shows that making
    // the screen smaller did not move it.
    click(s, "ScreenFarther");
    EXPECT_NEAR(placement.distance(), 1.5f * app::ScreenPlacement::kDistanceStep, 1e-3f);
}

TEST(ViewPanel, AHallsScreenGrowsOnlyWhileItFitsTheRoomsFrameAndItsSeatKeepsTheDistance) {
    for (std::string_view theatre : {app::scenes::kClassicHall, app::scenes::kScreeningRoom}) {
        SCOPED_TRACE(theatre);
        Scenario s;
        openPanel(s, theatre, theatre == app::scenes::kClassicHall ? "Seat B4" : "", "Screen");
        const Vec3 built = s.object("Screen").transform().localScale();
        // The rooms are built round their screens: as large as their frames hold.
        EXPECT_FALSE(clickable(s, "ScreenLarger"));
        EXPECT_FALSE(clickable(s, "ScreenNearer"));
        EXPECT_FALSE(clickable(s, "ScreenFarther"));
        EXPECT_EQ(textOf(s, "ScreenDistanceValue"), "Seat");
        lookAway(s);
        // A plain dwell and not click(), which would fail the test when the button does not
        // answer, and here it must not.
        s.dwell("ScreenLarger");
        s.frames(1);
        EXPECT_EQ(s.object("Screen").transform().localScale(), built) << "the refused step changes nothing";

        click(s, "ScreenSmaller");
        // Smaller divides by the step and Larger multiplies by it, so one of each returns to the
        // built size, up to rounding, and meets the frame's limit again.
        EXPECT_NEAR(s.object("Screen").transform().localScale().x, built.x / app::ScreenPlacement::kSizeStep, 1e-4f);
        ASSERT_TRUE(clickable(s, "ScreenLarger"));
        click(s, "ScreenLarger");
        EXPECT_NEAR(s.object("Screen").transform().localScale().x, built.x, 1e-4f);
        EXPECT_FALSE(clickable(s, "ScreenLarger"));
    }
}

TEST(ViewPanel, LyingDownTurnsTheTheatreUpAboutTheEyesAndTheGazeStillWorks) {
    Scenario s;
    openPanel(s, app::scenes::kVoid, "Seat A3", "Screen");
    const Vec3 screenAt = s.object("Screen").transform().position();
    for (int i = 0; i < 3; ++i)
        click(s, "TiltUp");
    // Each click tilts by 15 degrees, so three make 45 and the three further below make 90.
    EXPECT_EQ(textOf(s, "TiltValue"), "45\u00b0");
    EXPECT_EQ(s.component<app::ScreenPlacement>("VrPlayer").tilt(), 45);

    // A head turned 45 degrees up sees what a level head saw.
    s.sim.vr.setHeadRotation(glm::angleAxis(glm::radians(-45.0f), kRight));
    s.frames(1);
    // The tilt and the head's pitch cancel: the camera ends up looking along the player's level
    // forward.
    EXPECT_LT(degreesBetween(s.object("View Camera").transform().forward(), s.object("VrPlayer").transform().forward()),
              0.01f);
    EXPECT_EQ(s.object("Screen").transform().position(), screenAt) << "the world stays; the view turns";
    // The panel's controls still answer the gaze, up to lying flat.
    for (int i = 0; i < 3; ++i)
        click(s, "TiltUp");
    EXPECT_EQ(textOf(s, "TiltValue"), "90\u00b0");
    EXPECT_FALSE(clickable(s, "TiltUp"));
    click(s, "TiltDown");
    EXPECT_EQ(s.component<app::ScreenPlacement>("VrPlayer").tilt(), 75);
}

TEST(ViewPanel, RecentreBringsTheScreenToWhereTheViewerLooksAfterTheCount) {
    // Forward is +z here. The direction is turned 35 degrees to the side and about 3 degrees up
    // (0.05 in 1), so a recentre that followed only the sideways turn would miss the half-degree
    // bound below.
    const Vec3 aside = glm::angleAxis(glm::radians(35.0f), kUp) * Vec3(0.0f, 0.05f, 1.0f);
    {
        SCOPED_TRACE("void: the screen turns about the viewer, the bar with it");
        Scenario s;
        openPanel(s, app::scenes::kVoid, "Seat A3", "Screen");
        // Angle about the upright axis in radians: 0 along +z, growing towards +x.
        const auto yaw = [](Vec3 v) { return std::atan2(v.x, v.z); };
        const float screenYaw = yaw(s.object("Screen").transform().position() - eye(s));
        const float barYaw = yaw(anyNamed(s, "VideoControls").transform().position() - eye(s));
        click(s, "Recentre");
        EXPECT_NE(textOf(s, "Recentre").find("3"), std::string::npos) << "the count shows";
        // The head turns only after the click, so the test passes only if the look is taken when
        // the count runs out, not when the button is pressed.
        s.lookAlong(aside);
        s.step(float(app::scenes::ViewPanel::kRecentreSeconds) + 0.1f);
        const Vec3 toScreen = s.object("Screen").transform().position() - eye(s);
        EXPECT_LT(degreesBetween(toScreen, aside), 0.5f);
        EXPECT_NEAR(glm::length(toScreen), s.component<app::ScreenPlacement>("VrPlayer").distance(), 1e-3f);
        const Vec3 bar = anyNamed(s, "VideoControls").transform().position() - eye(s);
        // Compares how far each has turned, not where each stands, since the bar need not lie in
        // the screen's direction.
        EXPECT_NEAR(yaw(bar) - barYaw, yaw(toScreen) - screenYaw, 1e-3f);
    }
    {
        SCOPED_TRACE("hall: the view turns");
        Scenario s;
        openPanel(s, app::scenes::kClassicHall, "Seat C4", "Screen");
        const Vec3 screenAt = s.object("Screen").transform().position();
        click(s, "Recentre");
        s.lookAlong(aside);
        s.step(float(app::scenes::ViewPanel::kRecentreSeconds) + 0.1f);
        EXPECT_EQ(s.object("Screen").transform().position(), screenAt);
        const Vec3 view = s.object("View Camera").transform().forward();
        // The head is still turned 35 degrees aside, yet the camera looks along +z: the view was
        // turned back by that much.
        EXPECT_NEAR(std::atan2(view.x, view.z), 0.0f, 0.01f) << "the head's look now meets the screen's way";
    }
    {
        SCOPED_TRACE("a 360 degree film: its front turns, the screen stays");
        Scenario s;
        openPanel(s, app::scenes::kVoid, "Seat A3", "Screen");
        s.component<app::FilmView>("VideoPlayer").setLayout({.projection = platform::Projection::Sphere});
        const Vec3 screenAt = s.object("Screen").transform().position();
        click(s, "Recentre");
        s.lookAlong(aside);
        s.step(float(app::scenes::ViewPanel::kRecentreSeconds) + 0.1f);
        EXPECT_EQ(s.object("Screen").transform().position(), screenAt);
    }
}

TEST(ViewPanel, TheSubtitleRowsEditTheStyleAndShowIt) {
    Scenario s;
    openPanel(s, app::scenes::kClassicHall, "Seat C4", "Subtitles");
    auto& styling = s.component<app::SubtitleStyling>("Subtitles");
    click(s, "SubtitleSize");
    click(s, "SubtitlePlace");
    click(s, "SubtitleBackdrop");
    for (int i = 0; i < 3; ++i)
        click(s, "SubtitleLater");
    click(s, "SubtitleNearer");
    // The three clicks on Later make a delay of 3 tenths, shown as "+0.3 s". Whole tenths let the
    // five clicks on Earlier cross zero exactly: 3 - 5 = -2, shown as "-0.2 s".
    EXPECT_EQ(styling.style(), (app::SubtitleStyle{.size = 2,
                                                   .place = app::SubtitlePlace::InsideLowerEdge,
                                                   .backdrop = app::SubtitleBackdrop::Shade,
                                                   .delayTenths = 3,
                                                   .depth = 2}));
    EXPECT_EQ(textOf(s, "SubtitleSize"), "Large");
    EXPECT_EQ(textOf(s, "SubtitlePlace"), "Inside the picture");
    EXPECT_EQ(textOf(s, "SubtitleBackdrop"), "Shade");
    EXPECT_EQ(textOf(s, "SubtitleDelayValue"), "+0.3 s");
    EXPECT_EQ(textOf(s, "SubtitleDepthValue"), "Step 2");
    for (int i = 0; i < 5; ++i)
        click(s, "SubtitleEarlier");
    EXPECT_EQ(textOf(s, "SubtitleDelayValue"), "-0.2 s");
    click(s, "SubtitleFarther");
    click(s, "SubtitleFarther");
    // One step nearer had made the depth 2, so two steps farther reach 0, the least, where the
    // button goes dead.
    EXPECT_EQ(styling.style().depth, 0);
    EXPECT_FALSE(clickable(s, "SubtitleFarther")) << "no nearer than the film itself";
}

TEST(ViewPanel, ThePlacementAndTheTiltComeBackWithTheTheatre) {
    Scenario s;
    openPanel(s, app::scenes::kVoid, "Seat A3", "Screen");
    click(s, "ScreenLarger");
    click(s, "ScreenNearer");
    click(s, "TiltUp");
    auto& before = s.component<app::ScreenPlacement>("VrPlayer");
    // Copied as values, because the component they come from belongs to a theatre that is about to
    // be left.
    const float scale = before.scale(), distance = before.distance();

    // Another theatre keeps its own screen, and the tilt.
    s.enter(app::scenes::kClassicHall);
    s.chooseSeat("Seat C4");
    // The tilt is shared by all theatres, while the scale is kept for each: the void's larger
    // screen does not carry over to the hall.
    EXPECT_EQ(s.component<app::ScreenPlacement>("VrPlayer").tilt(), 15);
    EXPECT_FLOAT_EQ(s.component<app::ScreenPlacement>("VrPlayer").scale(), 1.0f);

    s.enter(app::scenes::kVoid);
    s.chooseSeat("Seat A3");
    auto& after = s.component<app::ScreenPlacement>("VrPlayer");
    EXPECT_NEAR(after.scale(), scale, 1e-4f);
    EXPECT_NEAR(after.distance(), distance, 1e-4f);
    EXPECT_EQ(after.tilt(), 15);
    // Checks the screen object itself, since the component could report the restored distance
    // without having moved it.
    EXPECT_NEAR(glm::length(s.object("Screen").transform().position() - eye(s)), distance, 1e-3f);
}

TEST(ViewPanel, AStoreBeyondTheLimitsComesBackWithinThem) {
    Scenario s;
    // Set before the theatre is entered, as the stored values are taken up from there. The void
    // keeps a width in degrees and a distance, the hall a scale.
    s.store.setFloat("view.void.screen.width", 500.0f);
    s.store.setFloat("view.void.screen.distance", 0.2f);
    s.store.setFloat("view.tilt", 1000.0f);
    s.store.setFloat("view.ClassicHall.screen.scale", 7.0f);
    s.enter(app::scenes::kVoid);
    s.chooseSeat("Seat A3");
    auto& placement = s.component<app::ScreenPlacement>("VrPlayer");
    EXPECT_NEAR(placement.distance(), app::ScreenPlacement::kNearest, 1e-4f);
    EXPECT_LE(placement.widthDegrees(), app::ScreenPlacement::kWidestDegrees + 0.01f);
    // Values out of range are brought to the nearest limit, not dropped: 0.2 m becomes the nearest
    // distance, a tilt of 1000 the greatest, and the hall's scale of 7 becomes 1.
    EXPECT_EQ(placement.tilt(), app::ScreenPlacement::kMostTilt);
    s.enter(app::scenes::kClassicHall);
    EXPECT_FLOAT_EQ(s.component<app::ScreenPlacement>("VrPlayer").scale(), 1.0f) << "as large as the hall holds";
}

} // namespace
} // namespace scenario
