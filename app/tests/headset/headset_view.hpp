#pragma once

// The headset scenes as a viewer sees them: the real scenes on the simulated platform, their text
// laid out with the renderer's own font, and the viewer seated where a theatre puts them.

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "theatre/environment_control.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/ui.hpp"
#include "platform/gles/font.hpp"
#include "platform/sim/platform.hpp"
#include "test_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace app::test {

/// A scene and where in it the viewer is: a seat's name, or none for where the scene puts the eye.
struct Viewpoint {
    std::string scene;
    std::string seat;
    std::string name() const { return seat.empty() ? scene : scene + " from " + seat; }
};

/// The theatres from the front and the back of their seats (a room with one row: its ends and middle).
inline std::vector<Viewpoint> theatreViewpoints() {
    return {{std::string(scenes::kClassicHall), "Seat A1"}, {std::string(scenes::kClassicHall), "Seat A4"},
            {std::string(scenes::kClassicHall), "Seat E5"}, {std::string(scenes::kClassicHall), "Seat E8"},
            {std::string(scenes::kScreeningRoom), ""},      {std::string(scenes::kVoid), "Seat A1"},
            {std::string(scenes::kVoid), "Seat A3"}};
}

/// Degrees between two points seen from `eye`.
inline float degreesBetween(engine::Vec3 eye, engine::Vec3 a, engine::Vec3 b) {
    const float cosine = glm::dot(glm::normalize(a - eye), glm::normalize(b - eye));
    return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
}

class HeadsetView : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = renderer_test::testFontPath();
        if (!path)
            GTEST_SKIP() << "no DejaVu Sans to set the text with";
        m_font = std::make_unique<platform::gles::Font>(*path);
        m_layout = std::make_unique<platform::gles::FontTextLayout>(*m_font);
        engine::ui::setTextLayout(engine, m_layout.get());
        evening(engine).videoPaths = std::vector<std::string>{"/v/first.mp4", "/v/second film.mkv"};
        evening(engine).videoPath = "/v/first.mp4";
        // Longer than ten hours, so that the bar's times show their widest.
        sim.media.addVideo("/v/first.mp4", {.frameRate = 25, .frameCount = 25 * 3600 * 11, .audioTracks = 2});
        // A phone's eye: what the gaze's event system and the camera's aspect are made for.
        sim.vr.setEyeRenderTargetSize({640, 720});
        registerScenes(engine, sim.services(), Settings{});
    }

    void TearDown() override { engine::ui::setTextLayout(engine, nullptr); }

    /// Loads the scene and seats the viewer; the head looks straight ahead of the seat.
    void enter(const Viewpoint& at) {
        engine.load(at.scene);
        sim.run(3, 1.0f / 60.0f);
        if (!at.seat.empty()) {
            engine::Object* seat = engine.find(at.seat);
            auto* control = engine.findFirst<EnvironmentControl>();
            ASSERT_NE(seat, nullptr) << at.seat;
            ASSERT_NE(control, nullptr);
            control->onSeatSelected(*seat);
            sim.run(3, 1.0f / 60.0f);
        }
    }

    engine::Vec3 eye() const {
        engine::Camera* camera = engine.viewCamera();
        return camera ? camera->transform().position() : engine::Vec3(0.0f);
    }

    /// Cap height of the face, em: the top of an H as the renderer draws it.
    float capHeight() const {
        const platform::gles::Glyph& h = m_font->glyph(U'H');
        return h.offset.y + h.size.y;
    }

    platform::gles::Font& font() const { return *m_font; }

    /// An object by name, shown or not.
    engine::Object* findEvenHidden(std::string_view name) const {
        for (engine::Object* object : engine.objects())
            if (!object->destroyed() && object->name() == name)
                return object;
        return nullptr;
    }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};

private:
    std::unique_ptr<platform::gles::Font> m_font;
    std::unique_ptr<platform::gles::FontTextLayout> m_layout;
};

} // namespace app::test
