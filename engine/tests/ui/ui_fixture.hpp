#pragma once

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::ui::testing {

MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-3f));
}

// A view camera at the origin looking along +z with a 90 degree field of view on a 1000 x 1000 pixel
// screen, and a world canvas of 1000 x 1000 units of a millimetre, centred 2 m in front of it.
class UiFixture : public ::testing::Test {
protected:
    static constexpr float kScreen = 1000.0f;

    UiFixture() {
        Object& cameraObject =
            engine.createObject({.name = "Camera", .tag = std::string(Camera::kViewCameraTag)});
        camera = &cameraObject.addComponent<Camera>();
        camera->fieldOfView = 90.0f;
        events = &engine.createObject("EventSystem").addComponent<EventSystem>();
        events->screenSize = Vec2(kScreen);
        canvas = &makeCanvas(engine, {.name = "Canvas", .position = {0, 0, 2}, .size = {1000, 1000}});
    }

    // The pixel at which the camera sees a world point.
    Vec2 pixelOf(const Vec3& world) const {
        const Vec3 local =
            glm::conjugate(camera->transform().rotation()) * (world - camera->transform().position());
        const Vec2 ndc = Vec2(local.x, local.y) / local.z; // tan(45 degrees) = 1, aspect 1
        return (ndc + 1.0f) * 0.5f * kScreen;
    }
    // The pixel over a point of the default canvas, in canvas units from its centre.
    Vec2 pixelOnCanvas(const Vec2& canvasPoint) const {
        return pixelOf(canvas->transform().transformPoint(Vec3(canvasPoint, 0.0f)));
    }

    std::vector<std::string> namesUnder(const Vec2& pixel) const {
        std::vector<std::string> names;
        for (const UiHit& hit : events->raycastAll(pixel))
            names.push_back(hit.object ? hit.object->name() : "<gone>");
        return names;
    }

    Object& canvasObject() { return canvas->object(); }

    Engine engine;
    Camera* camera = nullptr;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace engine::ui::testing
