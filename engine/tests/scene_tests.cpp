/*
 * Covers scene changes: when a requested load takes effect, what it ends, what survives it, and
 * how weak references read afterwards. The fixture registers two small scenes whose builders
 * attach Recorders, and a listener notes each change of name. A test calls load and then step,
 * because load by itself only files a request. After that it compares the journal, the active
 * scene and any Ref it kept from before.
 */
#include "recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

struct Seat : Behaviour {};

class Scenes : public ::testing::Test {
protected:
    Engine engine;
    Journal journal;
    std::vector<std::pair<std::string, std::string>> changes;
    // The theatre builder overwrites this on each build, so a test that wants the earlier seat has
    // to copy the Ref before loading again.
    Ref<Object> seatSelected; // a weak reference kept outside the scene, as the app keeps them

    void SetUp() override {
        // Added before any load, so the very first change, from an empty name, is recorded too.
        engine.sceneChanged().addListener(
            [this](const std::string& from, const std::string& to) { changes.emplace_back(from, to); });
        engine.registerScene("theatre", [this](Engine& e) {
            Object& seat = e.createObject({.name = "seat", .tag = "seat"});
            seat.addComponent<Seat>();
            seat.addComponent<Recorder>(journal, "seat");
            seatSelected = seat.ref();
        });
        engine.registerScene(
            "lobby", [this](Engine& e) { e.createObject("door").addComponent<Recorder>(journal, "door"); });
    }
};

TEST_F(Scenes, LoadIsDeferredAndEndsEveryBehaviourAndSequenceOfTheOldScene) {
    bool unwound = false;
    struct Leaver : Recorder {
        using Recorder::Recorder;
        bool* unwound = nullptr;
        Sequence countdown() {
            // Lives in the coroutine's frame, so its destructor runs when a suspended sequence is
            // destroyed, even though the body never reaches its end.
            DestroyFlag flag(*unwound);
            // Far longer than the few steps taken here, so the wait cannot run out by itself and
            // only the scene change can end the sequence.
            co_await seconds(10.0f);
        }
        void onStart() override {
            Recorder::onStart();
            startSequence(countdown());
        }
    };
    engine.load("theatre");
    engine.step(0.1f);
    ASSERT_EQ(engine.activeSceneName(), "theatre");
    // The pointer is set after addComponent returns but before the next step calls onStart, which
    // needs it because countdown dereferences it.
    engine.find("seat")->addComponent<Leaver>(journal, "leaver").unwound = &unwound;
    engine.step(0.1f);
    EXPECT_EQ(engine.runningSequences(), 1u);
    journal.clear();

    engine.load("lobby");
    EXPECT_EQ(engine.activeSceneName(), "theatre"); // nothing happens until a frame ends
    EXPECT_NE(engine.find("seat"), nullptr);
    engine.step(0.1f);
    EXPECT_EQ(engine.activeSceneName(), "lobby");
    EXPECT_TRUE(unwound);
    EXPECT_EQ(engine.runningSequences(), 0u);
    EXPECT_EQ(engine.find("seat"), nullptr);
    // Only the door is left, so the seat has really been removed and not merely hidden from find.
    EXPECT_EQ(engine.objects().size(), 1u);
    // Requested between frames, the load runs at the start of the step, before any hook of the frame.
    EXPECT_THAT(journal,
                ElementsAre("seat.destroy", "leaver.destroy", "door.create", "door.start", "door.frame"));
    EXPECT_THAT(changes, ElementsAre(std::pair<std::string, std::string>{"", "theatre"},
                                     std::pair<std::string, std::string>{"theatre", "lobby"}));
}

TEST_F(Scenes, RefToAnObjectOfAReplacedSceneReadsAsNoneEvenWhenItsSlotIsReused) {
    engine.load("theatre");
    engine.step(0.1f);
    Object* first = seatSelected.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(seatSelected == first);
    Ref<Seat> component(first->getComponent<Seat>());
    EXPECT_TRUE(component);

    // Keeps the identity of the first seat; seatSelected itself will refer to the new one once the
    // theatre is built again.
    Ref<Object> old = seatSelected;
    engine.load("lobby");
    engine.step(0.1f);
    EXPECT_FALSE(old);
    EXPECT_TRUE(old == nullptr);
    EXPECT_FALSE(component);

    // Entering the theatre again makes a new seat, quite possibly in the same slot.
    engine.load("theatre");
    engine.step(0.1f);
    EXPECT_FALSE(old);
    EXPECT_TRUE(seatSelected);
    EXPECT_NE(old, seatSelected);
}

TEST_F(Scenes, RefReadsAsNoneAtOnceAfterDestroyAndAfterTheEngineIsGone) {
    Ref<Object> ref;
    {
        Engine other;
        Object& o = other.createObject("o");
        Object& keep = other.createObject("keep");
        ref = o.ref();
        // Destruction is only marked here and memory is freed later, yet both existing and newly
        // requested Refs must read as null from this moment.
        other.destroy(o);
        EXPECT_FALSE(ref);     // marked, not yet freed
        EXPECT_FALSE(o.ref()); // a destroyed object hands out null Refs
        ref = keep.ref();
        EXPECT_TRUE(ref);
    }
    // The engine died with the block while this Ref still pointed to a live object in it, so
    // reading a Ref must not depend on its engine being there.
    EXPECT_FALSE(ref);
}

TEST_F(Scenes, KeptObjectsSurviveWithTheirChildrenAndSequences) {
    engine.load("lobby");
    engine.step(0.1f);
    Object& sound = engine.createObject("sound");
    Object& child = engine.createObject({.name = "child", .parent = &sound});
    // Asked for on the child, yet the whole tree from its root stays, which is why sound and its
    // sequence survive as well.
    engine.keepAcrossScenes(child); // keeps the root
    struct Long : Behaviour {
        int ticks = 0;
        Sequence count() {
            for (;;) {
                co_await nextFrame();
                ++ticks;
            }
        }
        void onStart() override { startSequence(count()); }
    };
    auto& counter = sound.addComponent<Long>();
    Ref<Object> keptRef = child.ref();
    engine.step(0.1f);
    engine.load("theatre");
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(engine.find("sound"), &sound);
    EXPECT_EQ(engine.find("door"), nullptr);
    // Three steps ran since the component was added. The first starts the sequence and leaves it
    // waiting at nextFrame; the other two resume it once each, including the step that changes the
    // scene.
    EXPECT_EQ(counter.ticks, 2);
    EXPECT_EQ(engine.runningSequences(), 1u);
}

TEST_F(Scenes, UnregisteredNameIsLoggedAndTheSceneStays) {
    engine.load("lobby");
    engine.step(0.1f);
    engine.load("nowhere");
    engine.step(0.1f);
    EXPECT_EQ(engine.activeSceneName(), "lobby");
    EXPECT_NE(engine.find("door"), nullptr);
    ASSERT_FALSE(engine.log().lines().empty());
    EXPECT_EQ(engine.log().lines().back().level, LogLevel::Error);
    EXPECT_THAT(engine.log().lines().back().text, ::testing::HasSubstr("nowhere"));
    // Only the lobby's own load was announced; a failed one must not reach the listeners.
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(Scenes, SceneChangedListenersSeeTheNewSceneBuilt) {
    // A listener registered once re-scans after every change, as a click-sound behaviour does.
    std::vector<std::size_t> found;
    engine.sceneChanged().addListener([&](const std::string&, const std::string&) {
        found.push_back(engine.findAllWithTag("seat").size());
    });
    engine.load("theatre");
    engine.step(0.1f);
    engine.load("lobby");
    engine.step(0.1f);
    // One seat after the theatre and none after the lobby: the listener runs once the new objects
    // exist and the old ones can no longer be found.
    EXPECT_THAT(found, ElementsAre(1u, 0u));
}

TEST_F(Scenes, ASceneTileThatDestroysItselfInOnCreateNeverStarts) {
    struct Tile : Recorder {
        using Recorder::Recorder;
        std::string scene;
        void onCreate() override {
            Recorder::onCreate();
            // Works only because onCreate is held back until the scene's builder has returned:
            // scene is assigned after addComponent, and the active name already has to be the new
            // one.
            if (scene == engine().activeSceneName())
                engine().destroy(object());
        }
    };
    engine.registerScene("void", [this](Engine& e) {
        e.createObject("here").addComponent<Tile>(journal, "here").scene = "void";
        e.createObject("there").addComponent<Tile>(journal, "there").scene = "lobby";
    });
    engine.load("void");
    engine.step(0.1f);
    // Both tiles are created before the first is destroyed, so destroying an object inside
    // onCreate does not cut the round short. The destroyed tile gets its destroy hook but neither
    // start nor frame.
    EXPECT_THAT(journal,
                ElementsAre("here.create", "there.create", "here.destroy", "there.start", "there.frame"));
}

} // namespace
} // namespace engine::testing
