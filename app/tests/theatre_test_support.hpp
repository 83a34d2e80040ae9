/*
 * Registers scenes whose shared build creates the rig, camera, seats, wall, screen, switches and
 * gaze pointer, wires them into an EnvironmentControl and publishes their addresses in t. A test
 * calls enter to load a scene and step one frame, then turns the camera with the look helpers and
 * steps further with run. The handles are plain pointers into the latest build, so they are read
 * after enter and taken afresh after another load.
 */
#pragma once

// A small theatre built with the real engine, interface and simulated platform, for the theatre
// behaviours' tests.

#include "common/evening.hpp"
#include "controls/click_sound.hpp"
#include "controls/toggle_switch.hpp"
#include "gaze/gaze_pointer.hpp"
#include "theatre/audio_manager.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/select_seat.hpp"

#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace app::test {

// Seconds per simulated frame. Tests turn times into frame counts with it: 1 s is 50 frames.
inline constexpr float kFrame = 0.02f;
inline const std::string kFilm = "/videos/film.mp4";

/// A one-metre square in the XY plane, hit from both faces.
inline std::shared_ptr<engine::Mesh> squareMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}});
    // Both triangles use the diagonal from corner 0 to corner 2, so four vertices cover the
    // square.
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

/// Turns `camera` (world rotation) to look at `target`.
inline void lookAt(engine::Object& camera, const engine::Vec3& target) {
    // The target must differ from the camera's position, since a zero vector cannot be normalised.
    const engine::Vec3 direction = glm::normalize(target - camera.transform().position());
    camera.transform().setRotation(glm::quatLookAtLH(direction, engine::kUp));
}

/// Turns `camera` to look along `direction` (into empty space in these scenes).
inline void lookAlong(engine::Object& camera, const engine::Vec3& direction) {
    camera.transform().setRotation(glm::quatLookAtLH(glm::normalize(direction), engine::kUp));
}

/// The theatre scene's handles, refreshed by every build.
struct TheatreHandles {
    EnvironmentControl* control = nullptr;
    engine::Object* rig = nullptr;
    engine::Object* camera = nullptr;
    engine::Object* viewpoint = nullptr;
    engine::Object* seatA = nullptr;
    engine::Object* seatB = nullptr;
    engine::Object* wall = nullptr;
    engine::Object* screen = nullptr;
    platform::sim::SimVideoPlayer* player = nullptr;
    engine::Object* subtitle = nullptr;
    engine::Object* controls = nullptr;
    engine::Object* messagePanel = nullptr;
    engine::ui::TextLabel* message = nullptr;
    engine::Object* videoGallery = nullptr;
    engine::Object* theatrePanel = nullptr;
    ToggleSwitch* lights = nullptr;
    ToggleSwitch* subtitles = nullptr;
    ToggleSwitch* galleryToggle = nullptr;
    ToggleSwitch* theatreToggle = nullptr;
    GazePointer* pointer = nullptr;
    engine::AudioSource* clickSound = nullptr;
};

/// Seats at (-1, 0, 3) and (1, 0, 3) facing the viewpoint at (0, 2, -4); a wall behind them at
/// z = 6; the screen at z = 12. The viewpoint is turned a quarter about y so that placement shows.
class TheatreTest : public ::testing::Test {
protected:
    // Handed to the control as its lights-out colour, so a test can compare against the same
    // constant.
    static constexpr engine::Colour kLightsOut{0.05f, 0.05f, 0.1f, 1.0f};

    TheatreTest() {
        // 2500 frames at 25 per second make a film of 100 s; its two audio tracks have the indices
        // 0 and 1.
        sim.media.addVideo(kFilm, {.frameRate = 25.0, .frameCount = 2500, .audioTracks = 2});
        // Has to be set before a scene is entered, because AudioManager::onCreate reads it to
        // choose the player's source.
        evening(engine).videoPath = kFilm;
        // These scenes build nothing; registering them lets a load by one of these names find a
        // scene.
        for (const char* name : {"StorageAccess", "MovieSelection", "TheatreSelection"})
            engine.registerScene(name, [](engine::Engine&) {});
        // The callbacks capture this to fill t and to reach sim. The engine they are registered
        // with is a member, so it goes away with the fixture.
        engine.registerScene("theatre", [this](engine::Engine& e) { build(e, true); });
        engine.registerScene("void", [this](engine::Engine& e) { build(e, true); });
        engine.registerScene("bench", [this](engine::Engine& e) { build(e, false); });
    }

    /// Loads `scene` and runs its first frame.
    void enter(const std::string& scene) {
        engine.load(scene);
        sim.step(kFrame);
    }

    void run(int frames) { sim.run(frames, kFrame); }

    ToggleSwitch& makeToggle(engine::Engine& e, const char* name, bool toggled) {
        auto& toggle = e.createObject(name).addComponent<ToggleSwitch>();
        toggle.toggled = toggled;
        return toggle;
    }

    // Gathers the handles in a local and copies them to t at the end, so t never mixes objects of
    // two builds. With seatChoice false, as in "bench", the control is told that there is no seat
    // selection.
    void build(engine::Engine& e, bool seatChoice) {
        TheatreHandles h;
        h.rig = &e.createObject({.name = "VrPlayer", .tag = "Player"});
        h.camera = &e.createObject({.name = "Camera",
                                    .tag = std::string(engine::Camera::kViewCameraTag),
                                    .parent = h.rig,
                                    .position = {0.0f, 0.0f, 0.0f}});
        h.camera->addComponent<engine::Camera>();

        h.viewpoint = &e.createObject({.name = "SeatView",
                                       .position = {0.0f, 2.0f, -4.0f},
                                       .rotation = glm::angleAxis(glm::radians(90.0f), engine::kUp)});
        // Goes to the control alone and not into the handles: the seat tests expect a separate
        // indicator at each seat and reach it through indicatorOf.
        auto& indicator = e.createObject({.name = "Indicator", .active = false});

        const auto mesh = squareMesh();
        // Both seats share one mesh and differ only in name and x. Each is a metre wide, so A
        // spans x from -1.5 to -0.5 and B from 0.5 to 1.5, which leaves a gap of a metre to look
        // through.
        auto seat = [&](const char* name, float x) {
            auto& o = e.createObject({.name = name, .position = {x, 0.0f, 3.0f}});
            o.addComponent<engine::MeshCollider>(mesh);
            o.addComponent<SelectSeat>();
            return &o;
        };
        h.seatA = seat("SeatA", -1.0f);
        h.seatB = seat("SeatB", 1.0f);
        h.wall = &e.createObject({.name = "Wall", .position = {0.0f, 0.0f, 6.0f}});
        h.wall->addComponent<engine::BoxCollider>(engine::Vec3(20.0f, 20.0f, 0.1f));

        h.screen = &e.createObject(
            {.name = "Screen", .tag = "Screen", .position = {0.0f, 2.0f, 12.0f}, .active = false});
        // The platform hands back its general player type. The downcast holds because the
        // simulated platform makes players of its own kind, and it gives tests the simulation's
        // extra controls.
        h.player = &static_cast<platform::sim::SimVideoPlayer&>(sim.videoPlayers.addVideoPlayer(*h.screen));
        auto& audio = e.createObject("Audio").addComponent<AudioManager>();
        // AudioManager::onCreate returns without setting a source while this is null, so the
        // player has to be assigned here during the build.
        audio.videoPlayer = h.player;

        h.subtitle = &e.createObject("Subtitles");
        h.controls = &e.createObject("Controls");
        h.messagePanel = &e.createObject({.name = "MessagePanel", .active = false});
        // A child of the inactive panel, so the text stays out of sight until the panel is
        // activated.
        auto& message = e.createObject({.name = "Message", .parent = h.messagePanel});
        h.message = &message.addComponent<engine::ui::TextLabel>();
        h.message->text = "Goodbye";
        h.videoGallery = &e.createObject({.name = "VideoGallery", .active = false});
        h.theatrePanel = &e.createObject({.name = "TheatrePanel", .active = false});

        h.lights = &makeToggle(e, "Lights", true);
        h.subtitles = &makeToggle(e, "SubtitleSwitch", false);
        h.galleryToggle = &makeToggle(e, "GallerySwitch", false);
        h.theatreToggle = &makeToggle(e, "TheatreSwitch", false);

        h.pointer = &e.createObject("Gaze").addComponent<GazePointer>();
        h.pointer->vr = &sim.vr;
        // Off, so that a test can rest the gaze on a seat without choosing it; the dwell test
        // turns it on.
        h.pointer->canSelect3d = false;

        auto& sfx = e.createObject("ClickSound");
        h.clickSound = &sfx.addComponent<engine::AudioSource>();
        // At kFrame a clip of 0.2 s lasts ten frames.
        h.clickSound->clip =
            std::make_shared<engine::AudioClip>(engine::AudioClip{.name = "pop", .length = 0.2f});
        sfx.addComponent<ClickSound>();

        // Comes last because its fields point at the objects made above.
        auto& c = h.rig->addComponent<EnvironmentControl>();
        c.indicator = &indicator;
        c.videoPlayer = h.screen;
        c.videoControls = h.controls;
        c.seatSelectionViewpoint = h.viewpoint;
        c.lightsOutColour = kLightsOut;
        c.lightsSwitch = h.lights;
        c.subTitlesToggle = h.subtitles;
        c.subtitle = h.subtitle;
        c.exitMessage = &message;
        c.hasSeatSelection = seatChoice;
        c.videoGalleryToggle = h.galleryToggle;
        c.theatreGalleryToggle = h.theatreToggle;
        c.videoGallery = h.videoGallery;
        c.theatreObj = h.theatrePanel;
        c.vrRuntime = &sim.vr;
        c.gazePointer = h.pointer;
        h.control = &c;
        // Replaces every handle at once, including those left from an earlier build.
        t = h;
    }

    // The object must carry a SelectSeat, as seatA and seatB do; the result of getComponent is
    // dereferenced unchecked, so the wall would not do.
    SelectSeat& seatOf(engine::Object* seat) { return *seat->getComponent<SelectSeat>(); }
    engine::Object* indicatorOf(engine::Object* seat) { return seatOf(seat).indicator.get(); }

    // Declared before sim, which takes it in its initialiser; members are destroyed in reverse
    // order, so sim goes first while the engine still exists.
    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    TheatreHandles t;
};

} // namespace app::test
