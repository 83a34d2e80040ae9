// What the looks of the scenes must not change: scenery never catches the gaze, only the picture and
// the seat halo shine in the dark, decorations on canvases are not ray-cast targets, and the curved
// screen draws nothing behind its picture.

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "scenes/theatre_extras.hpp"

#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace app::test {
namespace {

using engine::Vec3;

class SceneryTest : public ::testing::Test {
protected:
    SceneryTest() {
        evening(engine).videoPaths = std::vector<std::string>{"/v/first.mp4", "/v/second.mkv"};
        evening(engine).videoPath = "/v/first.mp4";
        sim.media.addVideo("/v/first.mp4", {.frameRate = 25, .frameCount = 250});
        registerScenes(engine, sim.services(), Settings{});
    }

    void load(std::string_view scene) {
        engine.load(scene);
        sim.run(3, 1.0f / 60.0f);
    }

    std::vector<engine::Object*> active() const {
        std::vector<engine::Object*> out;
        for (engine::Object* o : engine.objects())
            if (o->isActiveInTree() && !o->destroyed())
                out.push_back(o);
        return out;
    }

    engine::Engine engine;
    platform::sim::SimPlatform sim{engine};
};

TEST_F(SceneryTest, OnlySeatsAndTheScreenCatchTheGazeInEveryTheatre) {
    for (std::string_view theatre : scenes::kTheatres) {
        SCOPED_TRACE(std::string(theatre));
        load(theatre);
        int renderers = 0;
        for (engine::Object* o : active()) {
            const bool collides = o->getComponent<engine::MeshCollider>() != nullptr ||
                                  o->getComponent<engine::BoxCollider>() != nullptr;
            if (!collides)
                continue;
            // The seek bar is the one control with a collider of its own.
            const bool allowed = o->tag() == "seat" || o->name() == "Screen" || o->name() == "SeekBar";
            EXPECT_TRUE(allowed) << o->name() << " would catch the gaze";
        }
        for (engine::Object* o : active())
            renderers += o->getComponent<engine::MeshRenderer>() != nullptr;
        EXPECT_GT(renderers, 10) << "the room was built";
    }
}

TEST_F(SceneryTest, InTheDarkOnlyThePictureAndTheSeatHaloShine) {
    // Lit surfaces go dark with the house lights; a surface that shines whatever the light must be one
    // that should: the film (on the screen, or round the viewer), and the halo over the seat being
    // looked at.
    for (std::string_view theatre : scenes::kTheatres) {
        SCOPED_TRACE(std::string(theatre));
        load(theatre);
        for (engine::Object* o : engine.objects()) {
            auto* renderer = o->getComponent<engine::MeshRenderer>();
            if (o->destroyed() || renderer == nullptr || renderer->lit)
                continue;
            EXPECT_TRUE(o->name() == "VideoPlayer" || o->name() == "FilmSurround" ||
                        o->name() == "SeatIndicator")
                << o->name() << " shines";
        }
    }
}

TEST_F(SceneryTest, DecorationsOnCanvasesLetTheGazeThrough) {
    const std::set<std::string> decorations{"Icon",  "Frame",       "Accent",       "Picture", "PlayDisc",
                                            "Brand", "BatteryIcon", "Illustration", "Mark",    "Name"};
    std::vector<std::string_view> scenes{scenes::kSplash, scenes::kStorageAccess, scenes::kMovieSelection,
                                         scenes::kTheatreSelection};
    scenes.insert(scenes.end(), scenes::kTheatres.begin(), scenes::kTheatres.end());
    for (std::string_view scene : scenes) {
        SCOPED_TRACE(std::string(scene));
        load(scene);
        int seen = 0;
        for (engine::Object* o : engine.objects()) {
            if (o->destroyed() || !decorations.contains(o->name()))
                continue;
            for (engine::ui::Graphic* g : o->getComponents<engine::ui::Graphic>()) {
                ++seen;
                EXPECT_FALSE(g->hitTestable)
                    << o->name() << " under " << (o->parent() ? o->parent()->name() : "");
            }
        }
        EXPECT_GT(seen, 0);
    }
}

TEST_F(SceneryTest, TheCurvedScreenDrawsOnlyItsBorderAndStillCatchesTheGazeEverywhere) {
    load(scenes::kVoid);
    engine::Object* screen = engine.find("Screen");
    ASSERT_NE(screen, nullptr);
    const auto& drawn = screen->getComponent<engine::MeshRenderer>()->mesh;
    auto* collider = screen->getComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    const Vec3 centre = screen->transform().position();
    // From the axis the screen bends about (12 m for the picture, 6 cm more for the frame behind it),
    // the picture spans 27.8 degrees either way and 3.15 m up and down, the frame 28.5 degrees and 3.3 m.
    const Vec3 eye{0.0f, centre.y, centre.z - 12.06f};
    struct Case {
        const char* where;
        float degrees; // to the right of straight ahead
        float height;  // metres up at the screen
        bool drawn;
    };
    const Case cases[] = {
        {"middle", 0.0f, 0.0f, false},        {"near the left edge", -27.0f, 0.0f, false},
        {"top border", 0.0f, 3.22f, true},    {"bottom border", 10.0f, -3.22f, true},
        {"left border", -28.15f, 1.0f, true}, {"right border", 28.15f, -1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const float a = glm::radians(c.degrees);
        const Vec3 direction = glm::normalize(Vec3(std::sin(a) * 12.0f, c.height, std::cos(a) * 12.0f));
        const bool hitsDrawn = drawn->raycast(eye - centre, direction, 30.0f).has_value();
        EXPECT_EQ(hitsDrawn, c.drawn);
        const auto gaze = engine.physics().raycast(eye, direction);
        ASSERT_TRUE(gaze.has_value());
        EXPECT_EQ(gaze->object, screen);
    }
}

} // namespace
} // namespace app::test
