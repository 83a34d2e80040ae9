#pragma once

// A small gaze-operated scene on the real engine, interface and sim platform: a view camera at the
// origin (90 degree field of view, one eye of 1000 x 1000 pixels, so the gaze is the camera's forward
// ray), an event system, a world canvas of 1 m square 2 m ahead, and the gaze pointer. Tests turn the
// head to look at objects and step frames of kStep seconds; kDwell is a whole number of frames.

#include "common/evening.hpp"
#include "gaze/gaze_pointer.hpp"
#include "theatre/select_seat.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace app::testing {

inline constexpr float kStep = 0.125f;
inline constexpr float kDwell = 0.5f;

class GazeScene : public ::testing::Test {
protected:
    GazeScene() {
        sim.vr.setEyeRenderTargetSize({1000, 1000});

        engine::Object& cameraObject =
            engine.createObject({.name = "View Camera", .tag = std::string(engine::Camera::kViewCameraTag)});
        camera = &cameraObject.addComponent<engine::Camera>();
        camera->fieldOfView = 90.0f;
        sim.vr.addHeadPoseDriver(cameraObject);
        sim.vr.addVrMode(engine.createObject("VR"));
        events = &engine.createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        events->screenSize = engine::Vec2(1000.0f);
        canvas =
            &engine::ui::makeCanvas(engine, {.name = "Canvas", .position = {0, 0, 2}, .size = {1000, 1000}});

        gaze = &engine.createObject("Gaze").addComponent<GazePointer>();
        gaze->vr = &sim.vr;
        gaze->loadingTime = kDwell;
        gaze->onLoad.addListener([this](float p) { progress.push_back(p); });
    }

    engine::Object& canvasObject() { return canvas->object(); }

    // A button on the canvas at `position` (canvas units, millimetres from its centre).
    engine::ui::Button& button(const char* name, engine::Vec2 position) {
        auto& b =
            engine::ui::makeButton(canvasObject(), {.name = name, .position = position, .size = {100, 100}});
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // The world point at the middle of an object: the centre of its graphic, or its position.
    static engine::Vec3 centreOf(const engine::Object& object) {
        if (const auto* graphic = object.getComponent<engine::ui::Graphic>()) {
            const auto corners = graphic->worldCorners();
            return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
        }
        return object.transform().position();
    }

    // Turns the head, and the camera at once, so the next frame's gaze sees the new direction.
    void lookAlong(engine::Vec3 direction) {
        direction = glm::normalize(direction);
        const float c = glm::dot(engine::kForward, direction);
        engine::Quat q = engine::identityRotation();
        if (c < -0.9999f)
            q = glm::angleAxis(std::numbers::pi_v<float>, engine::kUp);
        else if (c < 0.9999f)
            q = glm::angleAxis(std::acos(c), glm::normalize(glm::cross(engine::kForward, direction)));
        sim.vr.setHeadRotation(q);
        camera->transform().setLocalRotation(q);
    }
    void lookAt(const engine::Vec3& world) { lookAlong(world - camera->transform().position()); }
    void lookAt(const engine::Object& object) { lookAt(centreOf(object)); }
    void lookAt(const engine::Component& component) { lookAt(component.object()); }
    // Straight up: no canvas, no collider.
    void lookAway() { lookAlong(engine::kUp); }

    void step(int frames = 1) { sim.run(frames, kStep); }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
    engine::Camera* camera = nullptr;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    GazePointer* gaze = nullptr;
    std::vector<float> progress;
    std::vector<std::string> clicks;
};

} // namespace app::testing
