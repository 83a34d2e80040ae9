#include "recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class Lifecycle : public ::testing::Test {
protected:
    Engine engine;
    Journal journal;

    Recorder& add(Object& object, const std::string& label) {
        return object.addComponent<Recorder>(journal, label);
    }
    Journal take() { return std::exchange(journal, {}); }
};

TEST_F(Lifecycle, FrameOrderAcrossPhases) {
    // A behaviour whose onFrame requests a load and starts a sequence shows the order of the phases.
    struct Driver : Recorder {
        using Recorder::Recorder;
        Sequence waits() {
            note("sequence-first-step");
            co_await nextFrame();
            note("sequence-resumed");
        }
        void onFrame() override {
            Recorder::onFrame();
            if (engine().frameCount() == 2) {
                startSequence(waits());
                engine().load("next");
            }
        }
    };
    engine.registerScene("first", [&](Engine& e) {
        e.createObject("a").addComponent<Driver>(journal, "a");
        add(e.createObject("b"), "b");
    });
    engine.registerScene("next", [&](Engine& e) { add(e.createObject("c"), "c"); });
    engine.load("first");

    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("a.create", "b.create", "a.start", "b.start", "a.frame", "b.frame"));
    engine.step(0.02f);
    // The load waits for the end of the frame: b still runs its frame first, and the sequence dies
    // with its behaviour before it could resume.
    EXPECT_THAT(take(), ElementsAre("a.physics", "b.physics", "a.frame", "a.sequence-first-step", "b.frame",
                                    "a.destroy", "b.destroy", "c.create"));
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("c.start", "c.frame"));
    EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(Lifecycle, PhysicsStepsDueBeforeStartAndFrame) {
    engine.step(0.0f);
    add(engine.createObject("a"), "a");
    EXPECT_THAT(take(), ElementsAre("a.create"));
    // 0.05 s gives two fixed steps, but the behaviour has not started yet in this frame.
    engine.step(0.05f);
    EXPECT_THAT(take(), ElementsAre("a.start", "a.frame"));
    // 0.01 s left over plus 0.05 s: three steps.
    engine.step(0.05f);
    EXPECT_THAT(take(), ElementsAre("a.physics", "a.physics", "a.physics", "a.frame"));
}

TEST_F(Lifecycle, DisabledBehaviourIsCreatedButNotStartedUntilEnabled) {
    Recorder& r = add(engine.createObject("a"), "a");
    r.setEnabled(false);
    engine.step(0.02f);
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("a.create"));
    r.setEnabled(true);
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("a.start", "a.frame"));
    r.setEnabled(false);
    engine.step(0.02f);
    EXPECT_TRUE(take().empty());
    engine.destroy(r.object());
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("a.destroy"));
}

TEST_F(Lifecycle, InactiveObjectCreatesItsBehavioursOnFirstActivation) {
    Object& parent = engine.createObject({.name = "parent", .active = false});
    Object& child = engine.createObject({.name = "child", .parent = &parent});
    add(parent, "p");
    add(child, "c");
    Object& never = engine.createObject({.name = "never", .active = false});
    add(never, "n");
    engine.step(0.02f);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(child.isActive());
    EXPECT_FALSE(child.isActiveInTree());

    parent.setActive(true);
    EXPECT_THAT(take(), ElementsAre("p.create", "c.create"));
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("p.start", "c.start", "p.frame", "c.frame"));

    // Deactivating stops the hooks without ending the behaviours; a second activation creates nothing.
    parent.setActive(false);
    engine.step(0.02f);
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("p.physics", "c.physics", "p.frame", "c.frame"));

    // An object never activated is destroyed without onDestroy.
    engine.destroy(never);
    engine.destroy(parent);
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("p.destroy", "c.destroy"));
}

TEST_F(Lifecycle, BuilderFieldsAreSetBeforeOnCreate) {
    struct Reads : Behaviour {
        int value = 0;
        int seen = -1;
        void onCreate() override { seen = value; }
    };
    Reads* reads = nullptr;
    engine.registerScene("s", [&](Engine& e) {
        reads = &e.createObject("o").addComponent<Reads>();
        reads->value = 7;
    });
    engine.load("s");
    engine.step(0.02f);
    EXPECT_EQ(reads->seen, 7);
}

TEST_F(Lifecycle, ChangesDuringTheFramePhase) {
    // a adds a behaviour to a new object and destroys c, which comes later in creation order.
    struct Spawner : Recorder {
        using Recorder::Recorder;
        Object* victim = nullptr;
        void onFrame() override {
            Recorder::onFrame();
            if (engine().frameCount() == 2) {
                engine().createObject("late").addComponent<Recorder>(*journal, "late");
                engine().destroy(*victim);
            }
        }
    };
    auto& spawner = engine.createObject("a").addComponent<Spawner>(journal, "a");
    add(engine.createObject("b"), "b");
    spawner.victim = &add(engine.createObject("c"), "c").object();
    engine.step(0.02f);
    take();
    engine.step(0.02f);
    EXPECT_THAT(take(), ElementsAre("a.physics", "b.physics", "c.physics", "a.frame", "late.create",
                                    "b.frame", "c.destroy"));
    engine.step(0.02f);
    EXPECT_THAT(take(),
                ElementsAre("a.physics", "b.physics", "late.start", "a.frame", "b.frame", "late.frame"));
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Throws : Behaviour {
        void onFrame() override { throw std::runtime_error("no parser accepted the file"); }
    };
    engine.createObject("t").addComponent<Throws>();
    add(engine.createObject("b"), "b");
    engine.step(0.02f);
    engine.step(0.02f);
    EXPECT_TRUE(engine.log().contains("no parser accepted the file", LogLevel::Error));
    EXPECT_THAT(take(), ElementsAre("b.create", "b.start", "b.frame", "b.physics", "b.frame"));
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// Components that follow their own activation (a video player that plays once enabled) hear of every
// change of isLive, whether it comes from their flag, their object or an ancestor.
struct Switchable : Component {
    std::vector<std::string>* journal = nullptr;
    void onEnable() override { journal->push_back("enable"); }
    void onDisable() override { journal->push_back("disable"); }
};

TEST(ComponentActivation, EnableAndDisableFollowFlagObjectAndAncestors) {
    Engine engine;
    std::vector<std::string> journal;
    Object& parent = engine.createObject("parent");
    Object& child = engine.createObject(ObjectDef{.name = "child", .parent = &parent});
    Switchable& component = child.addComponent<Switchable>();
    component.journal = &journal;
    EXPECT_TRUE(journal.empty()); // attaching is not a change

    parent.setActive(false);
    child.setActive(false); // already inactive in the hierarchy: no change
    parent.setActive(true);
    child.setActive(true);
    component.setEnabled(false);
    child.setActive(false);     // disabled component: no change
    component.setEnabled(true); // object inactive: no change
    child.setActive(true);
    EXPECT_THAT(journal, ::testing::ElementsAre("disable", "enable", "disable", "enable"));
}

} // namespace
} // namespace engine::testing
