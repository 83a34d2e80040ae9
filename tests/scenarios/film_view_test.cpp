// A film in its own layout: each eye sees its half of a stereo frame on a screen of one eye's shape,
// a 180 or 360 degree film surrounds the viewer in place of the theatre, and a correction is kept
// for the file across runs.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/camera.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/texture.hpp"
#include "platform/sim/video.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/film_layout_memory.hpp"
#include "theatre/film_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace scenario {
namespace {

using namespace engine;
using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

constexpr TextureRegion kWhole{};
constexpr TextureRegion kLeftHalf{.offset = {0.0f, 0.0f}, .scale = {0.5f, 1.0f}};
constexpr TextureRegion kRightHalf{.offset = {0.5f, 0.0f}, .scale = {0.5f, 1.0f}};
// Vertical offsets count from the bottom of the frame, so the upper half starts at 0.5. In both
// over-under layouts the left eye gets this half and the right eye the lower one.
constexpr TextureRegion kUpperHalf{.offset = {0.0f, 0.5f}, .scale = {1.0f, 0.5f}};
constexpr TextureRegion kLowerHalf{.offset = {0.0f, 0.0f}, .scale = {1.0f, 0.5f}};

// Width over height of the mesh's bounds, with depth ignored. The mesh must have some height, as
// this divides by it.
float shapeOf(const Mesh& mesh) {
    const Vec3 size = mesh.bounds().size();
    return size.x / size.y;
}

// Walks the engine's whole object list, so a seat or surround that is switched off is still found.
// The first match that is not destroyed wins, and null means there is none.
Object* anyObject(const Scenario& s, std::string_view name) {
    for (Object* o : s.engine.objects())
        if (o->name() == name && !o->destroyed())
            return o;
    return nullptr;
}

// What could show of the theatre: every object's own flag and every renderer's, by name.
std::map<std::string, std::string> theatreState(const Scenario& s) {
    std::map<std::string, std::string> state;
    for (Object* o : s.engine.objects()) {
        if (o->destroyed() || o->name() == "FilmSurround")
            continue;
        const auto* r = o->getComponent<MeshRenderer>();
        // Names repeat within a theatre, so the address keeps each entry apart. Keys therefore
        // match only between snapshots of the same running scenario. The value joins both flags,
        // for example "active, does not draw".
        state[o->name() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(o))] =
            std::string(o->isActive() ? "active" : "inactive") + (r == nullptr   ? ""
                                                                  : r->enabled() ? ", draws"
                                                                                 : ", does not draw");
    }
    return state;
}

// Scenario::chooseSeat finds the seat once chosen, which a film round the viewer has just hidden.
void sitIn(Scenario& s, std::string_view seat) {
    s.lookAt(seat);
    // Ends as soon as a seat is chosen, or gives up after 600 frames. A seat still set from
    // earlier would end it at once, so a second call needs the old choice cleared first, as after
    // changeSeat.
    for (int i = 0; i < 600 && !s.evening().seatSelected; ++i)
        s.frames(1);
    // A failure here returns from this helper only; the calling test carries on.
    ASSERT_EQ(s.evening().seatSelected.get(), anyObject(s, seat)) << seat << " was not chosen";
    s.frames(2);
}

void enterClassicHall(Scenario& s, platform::sim::SimVideo film) {
    // Registered before the scene loads, so that the film already has this size and layout when
    // the theatre opens it.
    s.sim.media.addVideo(std::string(Scenario::kFilm), std::move(film));
    s.enter(app::scenes::kClassicHall);
    sitIn(s, "Seat C4");
}

TEST(FilmView, EachEyeSeesItsHalfOnAScreenOfOneEyesShape) {
    struct Case {
        const char* name;
        FilmLayout layout;
        int width, height;
        TextureRegion left, right;
    };
    // Every case comes to 16:9 for one eye. Full side by side halves 3840x1080 to 1920x1080, and
    // full over-under halves 1920x2160 to the same. The half layouts store a squeezed picture,
    // 960x1080 or 1920x540, which the screen has to stretch back, so the shape can't be taken from
    // the region's pixels alone.
    const Case cases[] = {
        {"mono", {}, 1920, 1080, kWhole, kWhole},
        {"side by side", {StereoLayout::SideBySide}, 3840, 1080, kLeftHalf, kRightHalf},
        {"half side by side", {StereoLayout::SideBySideHalf}, 1920, 1080, kLeftHalf, kRightHalf},
        {"over-under", {StereoLayout::OverUnder}, 1920, 2160, kUpperHalf, kLowerHalf},
        {"half over-under", {StereoLayout::OverUnderHalf}, 1920, 1080, kUpperHalf, kLowerHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        enterClassicHall(s, {.width = c.width, .height = c.height, .layout = c.layout});
        const auto& view = s.component<app::FilmView>("VideoPlayer");
        EXPECT_EQ(view.layout(), c.layout) << "from the file's metadata";
        const auto& picture = s.component<MeshRenderer>("VideoPlayer");
        EXPECT_EQ(picture.leftEyeRegion, c.left);
        EXPECT_EQ(picture.rightEyeRegion, c.right);
        ASSERT_TRUE(picture.mesh);
        EXPECT_NEAR(shapeOf(*picture.mesh), 16.0f / 9.0f, 0.01f) << "one eye's 16:9";
    }
}

TEST(FilmView, AFilmRoundTheViewerTakesTheTheatresPlaceUntilItGoesFlatAgain) {
    Scenario s;
    enterClassicHall(s, {.width = 3840, .height = 1920});
    auto& view = s.component<app::FilmView>("VideoPlayer");
    // The gaze on the screen hides the bar, and finds no seat to mark, before and after.
    s.lookAt("Screen");
    s.frames(2);
    // The snapshot to compare with once the film is flat again. It has to come before the first
    // setLayout.
    const auto flat = theatreState(s);
    Object* surround = anyObject(s, "FilmSurround");
    ASSERT_NE(surround, nullptr);
    EXPECT_FALSE(surround->isActiveInTree());

    const FilmLayout sphere{StereoLayout::OverUnder, Projection::Sphere};
    view.setLayout(sphere);
    s.frames(1);
    ASSERT_TRUE(surround->isActiveInTree());
    const auto& surface = *surround->getComponent<MeshRenderer>();
    ASSERT_TRUE(surface.mesh);
    EXPECT_FALSE(surface.lit);
    EXPECT_EQ(surface.texture, s.component<MeshRenderer>("VideoPlayer").texture) << "the film's own frame";
    EXPECT_EQ(surface.leftEyeRegion, kUpperHalf);
    EXPECT_EQ(surface.rightEyeRegion, kLowerHalf);
    const Vec3 head = s.engine.viewCamera()->transform().position();
    EXPECT_LT(glm::distance(surround->transform().position(), head), 1e-3f) << "centred on the head";
    // A whole sphere is two radii deep and a half sphere one, so 1.9 tells them apart and leaves a
    // little room for the mesh's facets.
    EXPECT_GT(surface.mesh->bounds().size().z, 1.9f * app::FilmView::kSurroundRadius) << "all the way round";

    // Nothing of the room or the screen draws, but the gaze still finds the bar and the screen's place.
    for (Object* o : s.engine.objects()) {
        auto* r = o->getComponent<MeshRenderer>();
        // Either way of hiding will do: an object inactive in the tree may keep its renderer
        // enabled, while one still active, such as the screen, must have it switched off.
        if (r != nullptr && o->isActiveInTree() && o != surround) {
            EXPECT_FALSE(r->enabled()) << o->name() << " still draws";
        }
    }
    EXPECT_FALSE(anyObject(s, "Seat C4")->isActiveInTree());
    s.frames(2);
    EXPECT_EQ(s.underGaze(), "Screen");

    // Going round to a half sphere keeps the theatre away; going flat brings back exactly what was.
    view.setLayout({StereoLayout::SideBySide, Projection::Hemisphere});
    s.frames(1);
    EXPECT_TRUE(surround->isActiveInTree());
    // The front is +z, so a half sphere begins near z = 0, where a full one would reach back by
    // about a radius.
    EXPECT_LT(surround->getComponent<MeshRenderer>()->mesh->bounds().min.z, 1.0f);
    EXPECT_GT(surround->getComponent<MeshRenderer>()->mesh->bounds().min.z, -1.0f) << "nothing behind";
    view.setLayout({});
    s.frames(2);
    EXPECT_FALSE(surround->isActiveInTree());
    const auto after = theatreState(s);
    // Looks up what the first snapshot held, so objects added since are not compared. One that has
    // gone makes at() throw, which also fails the test.
    for (const auto& [name, was] : flat)
        EXPECT_EQ(after.at(name), was) << name;
}

TEST(FilmView, ChoosingAnotherSeatBringsTheRoomBackAndSittingDownTakesItAwayAgain) {
    Scenario s;
    enterClassicHall(s, {.layout = FilmLayout{StereoLayout::Mono, Projection::Sphere}});
    EXPECT_FALSE(anyObject(s, "Seat C4")->isActiveInTree());
    auto& control = s.component<app::EnvironmentControl>("VrPlayer");
    // The sphere stays the film's layout throughout; the room returns because nobody is seated,
    // not because the film went flat.
    control.changeSeat();
    s.frames(2);
    EXPECT_TRUE(s.object("Seat C4").isActiveInTree()) << "a seat to choose";
    EXPECT_FALSE(anyObject(s, "FilmSurround")->isActiveInTree());
    sitIn(s, "Seat B3");
    EXPECT_FALSE(anyObject(s, "Seat B3")->isActiveInTree());
    EXPECT_TRUE(anyObject(s, "FilmSurround")->isActiveInTree());

    // A panel takes the picture away for a while, and the room stays away with it.
    control.videoGalleryToggle->toggled = true;
    s.frames(3);
    EXPECT_FALSE(anyObject(s, "FilmSurround")->isActiveInTree());
    EXPECT_FALSE(anyObject(s, "Seat B3")->isActiveInTree());
    control.videoGalleryToggle->toggled = false;
    s.frames(3);
    EXPECT_TRUE(anyObject(s, "FilmSurround")->isActiveInTree());
}

TEST(FilmView, RecentringTurnsTheFilmsFrontAndANewLayoutKeepsIt) {
    Scenario s;
    enterClassicHall(s, {});
    auto& view = s.component<app::FilmView>("VideoPlayer");
    // Facing +x would be a quarter turn, so a yaw still at zero shows the call was ignored.
    view.recentre({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(view.frontYaw(), 0.0f) << "a flat film stays as it is";

    view.setLayout({StereoLayout::Mono, Projection::Sphere});
    s.frames(1);
    // Without its height the direction is (-1, 0, 1), or about (-0.71, 0, 0.71) at unit length: 45
    // degrees to the left.
    view.recentre({-1.0f, -0.8f, 1.0f}); // looking down to the front left: only the level direction counts
    s.frames(1);
    const Object& surround = *anyObject(s, "FilmSurround");
    const auto front = [&] { return surround.transform().rotation() * kForward; };
    EXPECT_NEAR(glm::distance(front(), glm::normalize(Vec3(-1.0f, 0.0f, 1.0f))), 0.0f, 1e-4f);
    view.setLayout({StereoLayout::SideBySide, Projection::Hemisphere});
    s.frames(1);
    EXPECT_NEAR(glm::distance(front(), glm::normalize(Vec3(-1.0f, 0.0f, 1.0f))), 0.0f, 1e-4f);
    // Nothing is left of this direction once its height is dropped, and a zero vector can't be
    // normalised, so the previous front has to stand.
    view.recentre({0.0f, 1.0f, 0.0f}); // straight up names no direction
    s.frames(1);
    EXPECT_NEAR(glm::distance(front(), glm::normalize(Vec3(-1.0f, 0.0f, 1.0f))), 0.0f, 1e-4f);
}

TEST(FilmView, TheNameSpeaksWhereTheFileDoesNotAndAnotherFilmIsFoundAnew) {
    Scenario s;
    enterClassicHall(s, {});
    auto& view = s.component<app::FilmView>("VideoPlayer");
    EXPECT_EQ(view.layout(), FilmLayout{});
    constexpr std::string_view kDive = "/storage/emulated/0/Movies/Dive_360_TB.mp4";
    s.sim.media.addVideo(std::string(kDive), {.width = 2048, .height = 2048});
    auto& player = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    // Only the player is told of the new film. The view has to notice the changed source by itself
    // within the next frame, then read "360" as a sphere and "TB" as over-under.
    player.setSource(std::string(kDive));
    player.play();
    s.frames(1);
    EXPECT_EQ(view.layout(), (FilmLayout{StereoLayout::OverUnder, Projection::Sphere}));
    EXPECT_TRUE(anyObject(s, "FilmSurround")->isActiveInTree());
}

TEST(FilmView, AViewersCorrectionIsKeptForTheFileAcrossRunsAndUndoneByChoosingWhatWasFound) {
    const FilmLayout sbs{StereoLayout::SideBySide, Projection::Flat};
    platform::sim::SimStore store;
    {
        Scenario s;
        enterClassicHall(s, {});
        s.component<app::FilmView>("VideoPlayer").setLayout(sbs);
        // Saved and copied out before the scope ends, so the store is all that passes from the
        // first run to the second.
        s.store.save();
        store = s.store;
    }
    {
        Scenario s;
        // Put in place before the theatre is entered, since the correction is looked up when the
        // film opens.
        s.store = store;
        enterClassicHall(s, {});
        auto& view = s.component<app::FilmView>("VideoPlayer");
        EXPECT_EQ(view.layout(), sbs) << "remembered";
        EXPECT_EQ(s.component<MeshRenderer>("VideoPlayer").leftEyeRegion, kLeftHalf);
        // This was the one correction held, so the whole key goes and no empty table stays behind.
        view.setLayout({});
        EXPECT_FALSE(s.store.hasKey(app::kFilmLayoutsKey)) << "what detection finds needs no memory";
    }
    {
        // A damaged table costs the corrections, and nothing else.
        Scenario s;
        s.store.setString(app::kFilmLayoutsKey, "L1\x03\x7f"
                                                "garbage");
        enterClassicHall(s, {});
        EXPECT_EQ(s.component<app::FilmView>("VideoPlayer").layout(), FilmLayout{});
        s.component<app::FilmView>("VideoPlayer").setLayout(sbs);
        // A new memory object reads the store afresh, which shows that the correction was written
        // over the damaged table and not just held by the view.
        EXPECT_EQ(app::FilmLayoutMemory(s.store).recall(std::string(Scenario::kFilm)), sbs);
    }
}

} // namespace
} // namespace scenario
