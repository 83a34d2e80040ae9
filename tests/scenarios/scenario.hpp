#pragma once

#include "common/evening.hpp"
#include "engine/engine.hpp"
#include "platform/sim/platform.hpp"
#include "settings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Dropdown;
}

namespace scenario {

/// The whole app on the simulated backend: an engine, a store that would survive a restart, the sim
/// platform and every registered scene. Time moves only through step() and frames(), at kStep per
/// frame. Each journey is its own run, with an evening of its own in which kFilm is picked and chosen.
class Scenario {
public:
    /// Seconds per frame.
    static constexpr float kStep = 1.0f / 60.0f;

    explicit Scenario(app::Settings settings = {});

    /// Runs `seconds` of frames (rounded to whole frames).
    void step(float seconds);
    void frames(int count);
    /// Runs frames until a subtitle file that loads on a thread of its own is in (a minute's guard
    /// against a hang); no frame when none loads.
    void waitForSubtitles();
    /// Loads a scene and runs frames until its VR runtime runs (VR scenes) or two frames have passed.
    void enter(std::string_view scene);

    /// The active object of that name; fails the test when there is none.
    engine::Object& object(std::string_view name) const;
    template <class T> T& component(std::string_view name) const {
        T* c = object(name).getComponent<T>();
        EXPECT_NE(c, nullptr) << name << " has no such component";
        return *c;
    }

    /// The subtitle file drop-down of the theatre, through its manager: it is on the control bar, which
    /// hides while the gaze is on the film.
    engine::ui::Dropdown& subtitleFiles() const;

    /// Turns the head so that the view centre points at the named object's world position (for an
    /// interface element, the centre of its rectangle), and runs the frame in which the head pose
    /// reaches the camera. The gaze pointer sees the new view from the next frame.
    void lookAt(std::string_view name);
    /// As lookAt, at a point of an interface element given as a fraction of its rectangle (0,0 is the
    /// bottom left corner).
    void lookAtOnRect(std::string_view name, engine::Vec2 fraction);
    void lookAtPoint(const engine::Vec3& world);
    /// Turns the view centre along a world direction.
    void lookAlong(const engine::Vec3& direction);
    /// Straight up and a little forward: no interface element and no collider is there in any theatre.
    void lookIntoSpace() { lookAlong({0.0f, 1.0f, 0.2f}); }
    /// lookAt, then rest the gaze for the dwell time plus a frame.
    void dwell(std::string_view name);

    /// lookAt, then frames until the gaze pointer clicks what it rests on; returns the frames after the
    /// look (fails the test and returns -1 when no click comes within twice the dwell time).
    int dwellClick(std::string_view name);
    /// Dwells on a seat from the selection viewpoint until the seat behaviour has chosen it.
    void chooseSeat(std::string_view seat);

    /// The picks and choices of this run.
    app::Evening& evening() { return app::evening(engine); }

    /// The engine log's lines, oldest first.
    std::vector<std::string> logLines();
    /// What the physics ray from the view camera hits now, or "" for nothing.
    std::string underGaze();

    /// The video every journey starts with as the chosen one: ten minutes at 24 frames per second,
    /// three audio tracks.
    static constexpr std::string_view kFilm = "/storage/emulated/0/Movies/film.mp4";
    static constexpr std::uint64_t kFilmFrames = 24 * 600;

    app::Settings settings;
    platform::sim::SimStore store;
    engine::Engine engine;
    // Declared last: the platform goes before the engine.
    platform::sim::SimPlatform sim;
};

} // namespace scenario
