/*
 * Drives the whole app headlessly through simulated frames so that a test can act as a viewer who
 * only turns the head. The look functions narrow down to one world direction, which becomes a head
 * pose on the simulated VR device, and a frame then carries it to the camera. Dwelling and seat
 * choosing build on that by running more frames until the gaze has taken effect. A scene has to be
 * entered before looking, because the targets and the view camera are taken from the engine's
 * current state.
 */
#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/camera.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_rect.hpp"
#include "gaze/gaze_pointer.hpp"
#include "scenes/scenes.hpp"
#include "theatre/subtitle_manager.hpp"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace scenario {

using namespace engine;

Scenario::Scenario(app::Settings s) : settings(std::move(s)), sim(engine, &store) {
    // With both the list and the choice filled in, a test can enter a theatre directly, without
    // going through the picking scenes.
    evening().videoPaths = std::vector<std::string>{std::string(kFilm)};
    evening().videoPath = std::string(kFilm);
    sim.media.addVideo(std::string(kFilm), {.frameRate = 24.0, .frameCount = kFilmFrames, .audioTracks = 3});
    app::registerScenes(engine, sim.services(), settings);
}

void Scenario::frames(int count) {
    for (int i = 0; i < count; ++i)
        sim.step(kStep);
}

void Scenario::step(float seconds) {
    // Rounds to the nearest frame: 0.1 s gives 6 frames, while 0.005 s is 0.3 of a frame and runs
    // none.
    frames(static_cast<int>(std::lround(seconds / kStep)));
}

void Scenario::waitForSubtitles() {
    // Wall-clock time, because the loading thread does not advance with simulated frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (const auto* manager = engine.findFirst<app::SubtitleManager>();
         manager != nullptr && manager->loading();) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the subtitle file never came in";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frames(1);
    }
}

void Scenario::enter(std::string_view scene) {
    engine.load(scene);
    frames(2);
    // The display turns to landscape at the next pump and the VR mode starts the runtime after it.
    for (int i = 0; i < 10 && !sim.vr.isRunning() && engine.find("VrPlayer") != nullptr; ++i)
        frames(1);
    EXPECT_EQ(engine.activeSceneName(), scene);
}

Object& Scenario::object(std::string_view name) const {
    Object* found = engine.find(name);
    if (found == nullptr) {
        ADD_FAILURE() << "no active object named \"" << name << "\" in " << engine.activeSceneName();
        // A reference cannot stand for a missing object, so the throw leaves the caller after the
        // failure is recorded.
        throw std::runtime_error("missing object");
    }
    return *found;
}

ui::Dropdown& Scenario::subtitleFiles() const {
    ui::Dropdown* files = component<app::SubtitleManager>("Subtitles").subDropdown.get();
    if (files == nullptr) {
        ADD_FAILURE() << "no subtitle file drop-down in " << engine.activeSceneName();
        throw std::runtime_error("missing object");
    }
    return *files;
}

void Scenario::lookAt(std::string_view name) {
    Object& target = object(name);
    if (auto* rect = target.getComponent<ui::UiRect>()) {
        (void)rect;
        lookAtOnRect(name, {0.5f, 0.5f});
        return;
    }
    lookAtPoint(target.transform().position());
}

void Scenario::lookAtOnRect(std::string_view name, Vec2 fraction) {
    auto* rect = object(name).getComponent<ui::UiRect>();
    ASSERT_NE(rect, nullptr) << name << " is not an interface element";
    const ui::Rect r = rect->rect();
    // A rectangle from (-100, -20) to (100, 20) with fraction (0.1, 0.5) gives the local point
    // (-80, 0).
    const Vec2 local = r.min + (r.max - r.min) * fraction;
    lookAtPoint(rect->transform().transformPoint(Vec3(local, 0.0f)));
}

void Scenario::lookAtPoint(const Vec3& world) {
    Camera* camera = engine.viewCamera();
    ASSERT_NE(camera, nullptr);
    lookAlong(world - camera->transform().position());
}

// The direction must be neither zero nor parallel to kUp, or no rotation can be derived from it.
void Scenario::lookAlong(const Vec3& direction) {
    Camera* camera = engine.viewCamera();
    ASSERT_NE(camera, nullptr);
    const Vec3 dir = glm::normalize(direction);
    // The view's rotation in the world, then the head's share of it under the rig.
    const Quat world = glm::quatLookAtLH(dir, kUp);
    const Transform* parent = camera->transform().parent();
    // World rotation is parent times local, so the parent's inverse takes the rig's turn out.
    const Quat head = parent ? glm::inverse(parent->rotation()) * world : world;
    sim.vr.setHeadRotation(head);
    frames(1);
    // Fetched again, since the frame just run may have changed the view camera.
    camera = engine.viewCamera();
    ASSERT_NE(camera, nullptr);
    // A cosine of 0.99999 allows about a quarter of a degree.
    EXPECT_GT(glm::dot(camera->transform().forward(), dir), 0.99999f)
        << "the head pose did not reach the camera";
}

void Scenario::dwell(std::string_view name) {
    lookAt(name);
    step(settings.dwellTime);
    frames(1);
}

int Scenario::dwellClick(std::string_view name) {
    auto* pointer = engine.findFirst<app::GazePointer>();
    EXPECT_NE(pointer, nullptr) << "no gaze pointer";
    if (pointer == nullptr)
        return -1;
    // A gaze click resets the progress to 0 right after it passed 1: that is the click, whatever the
    // control does with it (a button, a toggle, a drop-down or one of its items).
    const Ref<app::GazePointer> gaze(pointer);
    float last = 0.0f;
    int clicks = 0;
    const ListenerId listener = pointer->onLoad.addListener([&](float progress) {
        // Progress of 0.98, 1.01, 0 counts as a click; 0.4 followed by 0 is only a gaze that left
        // early.
        if (progress == 0.0f && last > 1.0f)
            ++clicks;
        last = progress;
    });
    lookAt(name);
    const int limit = static_cast<int>(std::lround(2.0f * settings.dwellTime / kStep));
    int waited = 0;
    while (clicks == 0 && waited < limit && gaze) {
        frames(1);
        ++waited;
    }
    // The listener refers to local variables, so it must not outlive this call.
    if (app::GazePointer* still = gaze.get())
        still->onLoad.removeListener(listener);
    EXPECT_EQ(clicks, 1) << name << " was not clicked by the gaze";
    return clicks == 1 ? waited : -1;
}

void Scenario::chooseSeat(std::string_view seat) {
    lookAt(seat);
    const int limit = static_cast<int>(std::lround(2.0f * settings.dwellTime / kStep));
    // Any selected seat ends the wait, even one left from before, so the check below compares it
    // with the seat asked for.
    for (int i = 0; i < limit && evening().seatSelected == nullptr; ++i)
        frames(1);
    ASSERT_EQ(evening().seatSelected.get(), engine.find(seat)) << seat << " was not chosen";
    frames(1);
}

std::vector<std::string> Scenario::logLines() {
    std::vector<std::string> lines;
    for (const LogLine& line : engine.log().lines())
        lines.push_back(line.text);
    return lines;
}

std::string Scenario::underGaze() {
    const Camera* camera = engine.viewCamera();
    if (camera == nullptr)
        return "";
    const auto hit = engine.physics().raycast(camera->transform().position(), camera->transform().forward());
    return hit && hit->object ? hit->object->name() : "";
}

} // namespace scenario
