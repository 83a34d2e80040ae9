/*
 * Checks what an engine holds for its game: the key-value store, input state, services made per
 * type, the camera lookup, the object walk a renderer needs, and the log. The free function
 * turnLook is tested by itself. Each test builds its own Engine, and the service tests use a
 * second engine, a scene load or an inner block to show how long an instance lives and that
 * engines do not share it.
 */
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/look.hpp"
#include "engine/mesh_renderer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cmath>
#include <memory>

namespace engine::testing {
namespace {

TEST(StoreTest, MemoryStoreKeepsFloatsAndStringsByKey) {
    Engine engine;
    KeyValueStore& store = engine.store();
    EXPECT_FALSE(store.hasKey("firsttime"));
    EXPECT_EQ(store.getString("userFav"), "");
    store.setFloat("firsttime", 0.0f);
    EXPECT_TRUE(store.hasKey("firsttime"));
    // The stored zero has to win over the fallback of 5; a store that took zero for missing would
    // return 5 here.
    EXPECT_FLOAT_EQ(store.getFloat("firsttime", 5.0f), 0.0f);
    store.setString("userFav", ",/v/a.mp4");
    EXPECT_EQ(store.getString("userFav"), ",/v/a.mp4");
    // Read with the other type: the fallback.
    EXPECT_EQ(store.getString("firsttime", "none"), "none");
    EXPECT_FLOAT_EQ(store.getFloat("userFav", -1.0f), -1.0f);
    store.deleteKey("userFav");
    EXPECT_FALSE(store.hasKey("userFav"));

    // The caller keeps ownership of this store, a local object. After the switch engine.store()
    // reads from it, so the key written to the engine's first store is not found.
    MemoryStore own;
    engine.setStore(&own);
    EXPECT_FALSE(engine.store().hasKey("firsttime"));
}

TEST(InputTest, KeyReleasesLastOneFrameAndUnknownAxesReadZero) {
    Engine engine;
    struct AltWatcher : Behaviour {
        int released = 0;
        // Adds 0 or 1 per frame, so the total is the number of frames in which the release was
        // visible.
        void onFrame() override { released += engine().input().keyReleased(Key::LeftAlt); }
    };
    auto& watcher = engine.createObject("w").addComponent<AltWatcher>();
    // Set between steps, the release is seen by onFrame in the first step and gone by the second.
    // The axis value, by contrast, stays until it is set again.
    engine.input().releaseKey(Key::LeftAlt);
    engine.input().setAxis("Pointer X", 0.25f);
    engine.step(0.02f);
    engine.step(0.02f);
    EXPECT_EQ(watcher.released, 1);
    EXPECT_FLOAT_EQ(engine.input().axis("Pointer X"), 0.25f);
    EXPECT_FLOAT_EQ(engine.input().axis("Pointer Y"), 0.0f);
    engine.input().gyroAttitude = glm::angleAxis(1.0f, kUp);
    EXPECT_EQ(engine.input().attitude(), identityRotation()); // gyroscope off
    engine.input().gyroEnabled = true;
    EXPECT_EQ(engine.input().attitude(), engine.input().gyroAttitude);
}

TEST(ServiceTest, EachEngineMakesItsOwnOnceAndEndsItWithItself) {
    struct Tally {
        int count = 0;
        // Gives the test something to watch: it is freed when the Tally holding it is destroyed.
        std::shared_ptr<int> life = std::make_shared<int>();
    };
    struct Other {
        int count = 0;
    };
    std::weak_ptr<int> life;
    {
        Engine one;
        Engine two;
        ++one.service<Tally>().count;
        ++one.service<Tally>().count;
        EXPECT_EQ(one.service<Tally>().count, 2) << "made once, then found";
        EXPECT_EQ(two.service<Tally>().count, 0) << "two engines share nothing";
        EXPECT_EQ(one.service<Other>().count, 0) << "one instance per type";
        // Only a weak pointer is kept, so the test itself does not extend the life it is
        // measuring.
        life = one.service<Tally>().life;
        EXPECT_FALSE(life.expired());
    }
    EXPECT_TRUE(life.expired());
}

TEST(LookTest, TurnsYawAboutTheWorldsUpAndPitchAboutItsOwnRightWithoutRoll) {
    const auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-5f; };
    // Angles are in degrees: positive yaw turns from forward to right and positive pitch looks up.
    // A pitch of -30 gives y = sin(-30°) = -0.5 and z = cos(30°), about 0.866.
    EXPECT_TRUE(near(turnLook(identityRotation(), 90.0f, 0.0f) * kForward, kRight));
    EXPECT_TRUE(near(turnLook(identityRotation(), 0.0f, 90.0f) * kForward, kUp));
    EXPECT_TRUE(near(turnLook(identityRotation(), 0.0f, -30.0f) * kForward,
                     Vec3(0.0f, -0.5f, std::sqrt(3.0f) * 0.5f)));
    // Turned step by step, the right axis stays level however the turns mix.
    Quat look = identityRotation();
    // Pitch changes by 4 - 2.5 - 2.5 = -1 degree every three steps and ends at -64.5, while yaw
    // passes 1400 degrees, almost four full turns. Roll or a loss of unit length would build up
    // over that many products.
    for (int i = 0; i < 200; ++i) {
        look = turnLook(look, 7.0f, i % 3 == 0 ? 4.0f : -2.5f);
        EXPECT_NEAR((look * kRight).y, 0.0f, 1e-4f) << "step " << i;
        EXPECT_NEAR(glm::length(look), 1.0f, 1e-5f);
    }
    // Relative turns from no turn reach the same look as one turn by their sums.
    const Quat stepped = turnLook(turnLook(identityRotation(), 20.0f, 10.0f), 15.0f, 5.0f);
    EXPECT_TRUE(near(stepped * kForward, turnLook(identityRotation(), 35.0f, 15.0f) * kForward));
}

TEST(CameraTest, ViewCameraIsTheFirstActiveEnabledTaggedOne) {
    Engine engine;
    EXPECT_EQ(engine.viewCamera(), nullptr);
    // Created first and enabled, yet not returned below: without the tag a camera does not count.
    auto& untagged = engine.createObject("eye").addComponent<Camera>();
    auto& first = engine.createObject({.name = "a", .tag = "ViewCamera"}).addComponent<Camera>();
    auto& second = engine.createObject({.name = "b", .tag = "ViewCamera"}).addComponent<Camera>();
    (void)untagged;
    EXPECT_EQ(engine.viewCamera(), &first);
    first.setEnabled(false);
    EXPECT_EQ(engine.viewCamera(), &second);
    // The view matrix puts what the camera looks at on +z in front of it.
    second.transform().setPositionAndRotation({0, 1, 0}, glm::angleAxis(glm::radians(90.0f), kUp));
    // Turned 90 degrees about up, the camera looks along world +x. From (0, 1, 0) the point (5, 1,
    // 0) is therefore 5 straight ahead, with no sideways part.
    const Vec3 ahead = Vec3(second.view() * glm::vec4(5, 1, 0, 1));
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
}

TEST(RenderWalkTest, EveryObjectTransformAndRendererIsReachable) {
    Engine engine;
    auto mesh = std::make_shared<Mesh>();
    Object& root = engine.createObject("root");
    // The root stays active and only the child is off, so the walk still visits the child and has
    // to leave it out by its active state.
    Object& child = engine.createObject({.name = "child", .parent = &root, .active = false});
    auto& renderer = child.addComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.colour = {1, 0, 0, 1};
    std::vector<const MeshRenderer*> drawn;
    for (const Object* o : engine.objects())
        if (o->isActiveInTree())
            for (std::size_t i = 0; i < o->componentCount(); ++i)
                if (auto* r = dynamic_cast<const MeshRenderer*>(&o->component(i)))
                    drawn.push_back(r);
    EXPECT_TRUE(drawn.empty());
    // The drawn list is not filled again; from here the renderer is looked up through its object
    // and through the engine instead.
    child.setActive(true);
    EXPECT_EQ(child.getComponent<MeshRenderer>(), &renderer);
    EXPECT_EQ(engine.findAll<MeshRenderer>().size(), 1u);
}

TEST(LogTest, LinesKeepTheirLevelAndReachTheSink) {
    Engine engine;
    std::vector<std::string> sunk;
    engine.log().setSink([&](const LogLine& line) { sunk.push_back(line.text); });
    engine.log().info("Scale animation");
    engine.log().error("review failed");
    EXPECT_TRUE(engine.log().contains("Scale animation"));
    // The same text was found without a level, so asking for Error is what rules out the info
    // line.
    EXPECT_FALSE(engine.log().contains("Scale animation", LogLevel::Error));
    EXPECT_TRUE(engine.log().contains("review failed", LogLevel::Error));
    EXPECT_THAT(sunk, ::testing::ElementsAre("Scale animation", "review failed"));
}

// What an app keeps across scenes, in two kinds, with a record of its own end.
struct Picks {
    std::vector<std::string> paths;
    // Null unless a test wants the end recorded; the destructor then writes nothing.
    std::vector<std::string>* ends = nullptr;
    ~Picks() {
        if (ends != nullptr)
            ends->push_back("picks");
    }
};
struct Focus {
    // Does not keep the object alive and reads as null once the object is gone.
    Ref<Object> object;
};

TEST(ContextTest, OnePerTypeAndEngineMadeOnFirstUseAndKeptAcrossLoads) {
    Engine first;
    first.registerScene("next", [](Engine& e) { e.createObject("stage"); });
    Picks& picks = first.service<Picks>();
    EXPECT_TRUE(picks.paths.empty()) << "made by its default constructor";
    picks.paths = {"/v/a.mp4"};
    first.service<Focus>().object = &first.createObject("button");
    EXPECT_EQ(&first.service<Picks>(), &picks);
    // The two types differ, so their addresses are compared as void pointers.
    EXPECT_NE(static_cast<void*>(&first.service<Focus>()), static_cast<void*>(&picks));

    first.load("next");
    // By the end of this step the old scene's objects are destroyed, the button among them, while
    // the services stay at the same address with their contents.
    first.step(0.02f);
    EXPECT_EQ(&first.service<Picks>(), &picks);
    EXPECT_EQ(picks.paths, std::vector<std::string>{"/v/a.mp4"});
    EXPECT_EQ(first.service<Focus>().object, nullptr) << "a weak reference reads as none after the load";

    Engine second;
    EXPECT_NE(&second.service<Picks>(), &picks);
    EXPECT_TRUE(second.service<Picks>().paths.empty());
}

TEST(ContextTest, GoesWithItsEngineAfterTheObjects) {
    // Outlives the engine, since both destructors append to it while the engine goes down.
    std::vector<std::string> ends;
    struct Reader : Behaviour {
        std::vector<std::string>* ends = nullptr;
        // Unlike Picks, this does not test for null, so the pointer must be set before the
        // component can be destroyed.
        ~Reader() override { ends->push_back("reader"); }
    };
    {
        Engine engine;
        engine.service<Picks>().ends = &ends;
        engine.createObject("r").addComponent<Reader>().ends = &ends;
        engine.step(0.02f);
    }
    // Components go first, so a component's destructor runs while the Picks service still exists.
    EXPECT_THAT(ends, ::testing::ElementsAre("reader", "picks"));
}

} // namespace
} // namespace engine::testing
