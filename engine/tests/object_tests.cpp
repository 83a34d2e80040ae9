/*
 * Exercises the object layer through a real Engine: transform hierarchies, activation, lookup,
 * component queries and cloning, with the listener list of an event at the end. Each engine test
 * builds a small tree, changes it and reads the result straight back. Only the clone test steps
 * the engine, so elsewhere the expected values must hold as soon as the changing call returns.
 * Hook order is read from a Journal that Recorder components append to, which is cleared before
 * each stretch that matters.
 */
#include "recorder.hpp"

#include "engine/collider.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// The tolerance is absolute and per component: each axis must differ by less than 1e-4, which
// leaves room for float error from rotations at these magnitudes.
MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-4f));
}

// A positive angle turns +z towards +x: yaw(90) maps (0, 0, 1) to (1, 0, 0) and (1, 0, 0) to (0,
// 0, -1). The expected values below depend on this sign.
Quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kUp);
}

TEST(TransformTest, WorldPlacementComposesThroughParents) {
    Engine engine;
    Object& root =
        engine.createObject({.name = "root", .position = {10, 0, 0}, .rotation = yaw(90), .scale = Vec3(2)});
    Object& child = engine.createObject({.name = "child", .parent = &root, .position = {0, 0, 1}});
    // +z turned 90 degrees about y is +x; scaled by 2.
    EXPECT_THAT(child.transform().position(), Near(Vec3(12, 0, 0)));
    EXPECT_THAT(child.transform().forward(), Near(Vec3(1, 0, 0)));
    EXPECT_THAT(child.transform().lossyScale(), Near(Vec3(2)));

    // The child's world position has already been read once, so a stale cached value would show
    // here. Its offset from the root is still (2, 0, 0), giving (0, 5, 0) + (2, 0, 0).
    root.transform().setPosition({0, 5, 0});
    EXPECT_THAT(child.transform().position(), Near(Vec3(2, 5, 0))); // cached world placement follows

    // A world position becomes a local one by undoing the parent's placement in reverse order:
    // subtracting (0, 5, 0) leaves (0, 0, 4), turning back 90 degrees gives (-4, 0, 0), and
    // dividing by the scale 2 gives (-2, 0, 0).
    child.transform().setPosition({0, 5, 4});
    EXPECT_THAT(child.transform().localPosition(), Near(Vec3(-2, 0, 0)));
    EXPECT_THAT(child.transform().position(), Near(Vec3(0, 5, 4)));
    // The rotation is a world one as well, so the local rotation has to cancel the root's 90
    // degrees for forward to read +z.
    child.transform().setRotation(identityRotation());
    EXPECT_THAT(child.transform().forward(), Near(kForward));
}

TEST(TransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
    Engine engine;
    Object& a = engine.createObject({.name = "a", .position = {1, 2, 3}, .rotation = yaw(45)});
    Object& b = engine.createObject({.name = "b", .position = {-4, 0, 0}, .rotation = yaw(-90)});
    Object& keepWorld = engine.createObject({.name = "w", .position = {5, 5, 5}});
    Object& keepLocal = engine.createObject({.name = "l", .position = {5, 5, 5}});

    keepWorld.transform().setParent(&a.transform(), Placement::KeepWorld);
    EXPECT_THAT(keepWorld.transform().position(), Near(Vec3(5, 5, 5)));
    EXPECT_THAT(keepWorld.transform().forward(), Near(kForward));
    // Without a Placement argument the world placement is kept, here while moving directly from
    // one rotated parent to another.
    keepWorld.transform().setParent(&b.transform());
    EXPECT_THAT(keepWorld.transform().position(), Near(Vec3(5, 5, 5)));
    // Without a parent, local and world placement coincide, so the local position must come back
    // as the original (5, 5, 5).
    keepWorld.transform().setParent(nullptr);
    EXPECT_THAT(keepWorld.transform().localPosition(), Near(Vec3(5, 5, 5)));

    keepLocal.transform().setParent(&b.transform(), Placement::KeepLocal);
    EXPECT_THAT(keepLocal.transform().localPosition(), Near(Vec3(5, 5, 5)));
    // The untouched local position is now read in b's space: yaw(-90) turns (5, 5, 5) into (-5, 5,
    // 5), and b's offset brings it to (-9, 5, 5).
    EXPECT_THAT(keepLocal.transform().position(), Near(Vec3(-4, 0, 0) + yaw(-90) * Vec3(5, 5, 5)));
    // keepWorld was under b too until it was detached, so leaving a parent must also take the
    // child out of that parent's list.
    EXPECT_THAT(b.transform().children(), ElementsAre(&keepLocal.transform()));
}

TEST(ObjectTest, ActiveInTreeFollowsAncestors) {
    Engine engine;
    Object& a = engine.createObject("a");
    Object& b = engine.createObject({.name = "b", .parent = &a});
    Object& c = engine.createObject({.name = "c", .parent = &b, .active = false});
    EXPECT_FALSE(c.isActiveInTree());
    // An object keeps its own flag apart from its state in the tree: b stays active by itself
    // while a switches it off from above.
    a.setActive(false);
    EXPECT_FALSE(b.isActiveInTree());
    EXPECT_TRUE(b.isActive());
    // Setting c's own flag is not enough while a is off; the flag is remembered and takes effect
    // once a is active again.
    c.setActive(true);
    EXPECT_FALSE(c.isActiveInTree());
    a.setActive(true);
    EXPECT_TRUE(c.isActiveInTree());
    // Moving under an inactive parent deactivates in the hierarchy.
    Object& off = engine.createObject({.name = "off", .active = false});
    b.transform().setParent(&off.transform());
    EXPECT_FALSE(c.isActiveInTree());
}

TEST(ObjectTest, FindSeesActiveObjectsOnlyInCreationOrder) {
    Engine engine;
    struct Marker : Behaviour {};
    Object& first = engine.createObject({.name = "seat", .tag = "seat"});
    Object& hidden = engine.createObject({.name = "seat", .tag = "seat", .active = false});
    Object& second = engine.createObject({.name = "other", .tag = "seat"});
    Object& doomed = engine.createObject({.name = "doomed", .tag = "seat"});
    hidden.addComponent<Marker>();
    Marker& marker = second.addComponent<Marker>();
    // No step follows, so a destroyed object must drop out of the lookups at once, not when a
    // frame ends.
    engine.destroy(doomed);

    EXPECT_EQ(engine.find("seat"), &first);
    EXPECT_EQ(engine.find("doomed"), nullptr);
    EXPECT_EQ(engine.find("Seat"), nullptr); // exact, case included
    EXPECT_EQ(engine.findWithTag("seat"), &first);
    EXPECT_THAT(engine.findAllWithTag("seat"), ElementsAre(&first, &second));
    EXPECT_EQ(engine.findFirst<Marker>(), &marker);
    EXPECT_THAT(engine.findAll<Marker>(), ElementsAre(&marker));
    // hidden carries the same name and tag but is inactive, so the search by name finds nothing,
    // while the search by tag passes over it to second.
    first.setActive(false);
    EXPECT_EQ(engine.find("seat"), nullptr);
    EXPECT_EQ(engine.findWithTag("seat"), &second);
}

TEST(ObjectTest, CloneCopiesTheTreeAndKeepsTheTemplatesLocalPlacement) {
    Engine engine;
    Journal journal;
    struct Row : Recorder {
        using Recorder::Recorder;
        std::string path = "template";
        bool startedWhenCopied = false;
    };
    Object& content = engine.createObject({.name = "content", .position = {0, 10, 0}, .rotation = yaw(90)});
    Object& templ =
        engine.createObject({.name = "row", .tag = "item", .position = {1, 2, 3}, .scale = Vec3(0.5f)});
    Object& label = engine.createObject({.name = "label", .parent = &templ, .position = {0, 1, 0}});
    Row& original = templ.addComponent<Row>(journal, "row");
    // Set after construction, so the copy can hold this value only if the fields are copied;
    // building a new Row would leave "template".
    original.path = "/videos/a.mp4";
    templ.addComponent<BoxCollider>(Vec3(2, 1, 1)).setTrigger(true);
    label.addComponent<Recorder>(journal, "label");
    // Gives the original its start, so that started() reading false on the copy shows this state
    // was not taken over.
    engine.step(0.1f);
    journal.clear();

    Object& copy = engine.clone(templ, &content);
    // Behaviours of the copy are created inside clone; fields are copied, engine state is not.
    EXPECT_THAT(journal, ElementsAre("row.create", "label.create"));
    Row* row = copy.getComponent<Row>();
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row, &original);
    EXPECT_EQ(row->path, "/videos/a.mp4");
    EXPECT_TRUE(row->created());
    EXPECT_FALSE(row->started());
    EXPECT_EQ(&row->object(), &copy);
    auto* box = copy.getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_THAT(box->size(), Near(Vec3(2, 1, 1)));
    // One collider from the template and one from the copy: cloning must register the new collider
    // with physics as well.
    EXPECT_EQ(engine.physics().colliders().size(), 2u);

    EXPECT_EQ(copy.name(), "row");
    EXPECT_EQ(copy.tag(), "item");
    EXPECT_EQ(copy.parent(), &content);
    // The local values are carried over unchanged beneath the new parent. With content's offset
    // and 90 degree turn, the copy therefore stands at (3, 12, -1) in the world, not where the
    // template is.
    EXPECT_THAT(copy.transform().localPosition(), Near(Vec3(1, 2, 3)));
    EXPECT_THAT(copy.transform().localScale(), Near(Vec3(0.5f)));
    ASSERT_EQ(copy.transform().children().size(), 1u);
    Object& copiedLabel = copy.transform().children()[0]->object();
    EXPECT_EQ(copiedLabel.name(), "label");
    EXPECT_THAT(copiedLabel.transform().localPosition(), Near(Vec3(0, 1, 0)));
    EXPECT_EQ(templ.transform().children().size(), 1u);

    // A copy at a world placement, as a seat places its indicator.
    Object& placed = engine.clone(label, &content, Vec3(7, 8, 9), yaw(30));
    EXPECT_THAT(placed.transform().position(), Near(Vec3(7, 8, 9)));
    EXPECT_THAT(placed.transform().forward(), Near(yaw(30) * kForward));

    // An inactive template gives an inactive copy whose behaviours wait for activation.
    journal.clear();
    templ.setActive(false);
    Object& dormant = engine.clone(templ, nullptr);
    EXPECT_FALSE(dormant.isActive());
    EXPECT_TRUE(journal.empty());
    // Activation delivers the held-back onCreate calls before setActive returns, with the parent's
    // behaviour ahead of the child's.
    dormant.setActive(true);
    EXPECT_THAT(journal, ElementsAre("row.create", "label.create"));
}

TEST(ObjectTest, ComponentQueriesSeeLaterAttachmentsAndKeepTheFirstMatch) {
    // Found components are remembered per object and type; each step here would read a stale answer.
    Engine engine;
    struct Plain : Component {};
    struct Shape : Component {};
    struct Round : Shape {};
    // Its Ticking part lies away from its start: a pointer kept as the wrong base would be off.
    struct Spinner : Shape, Ticking {
        void tick(float) override {}
    };
    Object& o = engine.createObject("o");
    // With only a Plain attached, the queries below all miss. Such a miss must not outlive the
    // next addComponent.
    Plain& plain = o.addComponent<Plain>();
    EXPECT_EQ(o.getComponent<Shape>(), nullptr);
    EXPECT_TRUE(o.getComponents<Shape>().empty());
    EXPECT_EQ(o.getComponent<Ticking>(), nullptr);
    EXPECT_TRUE(engine.findAll<Shape>().empty());

    Round& round = o.addComponent<Round>();
    EXPECT_EQ(o.getComponent<Shape>(), &round) << "a miss is asked again once a component is added";
    EXPECT_EQ(o.getComponent<const Shape>(), &round);
    EXPECT_EQ(o.getComponent<Round>(), &round);
    EXPECT_EQ(o.getComponent<Plain>(), &plain);

    Spinner& spinner = o.addComponent<Spinner>();
    Round& second = o.addComponent<Round>();
    EXPECT_EQ(o.getComponent<Shape>(), &round) << "the first match stays first";
    EXPECT_EQ(o.getComponent<Spinner>(), &spinner);
    EXPECT_EQ(o.getComponent<Ticking>(), static_cast<Ticking*>(&spinner));
    // A query by base type returns derived components too, in the order they were attached and not
    // grouped by type.
    EXPECT_THAT(o.getComponents<Shape>(), ElementsAre(&round, &spinner, &second));
    EXPECT_THAT(o.getComponents<Round>(), ElementsAre(&round, &second));
    EXPECT_THAT(o.getComponents<Ticking>(), ElementsAre(static_cast<Ticking*>(&spinner)));
    // Asked again once more are attached: those known to be no match are passed over, the new ones not.
    Spinner& later = o.addComponent<Spinner>();
    EXPECT_THAT(o.getComponents<Ticking>(), ElementsAre(&spinner, &later));
    EXPECT_THAT(o.getComponents<Round>(), ElementsAre(&round, &second));
    Round& third = o.addComponent<Round>();
    EXPECT_THAT(o.getComponents<Round>(), ElementsAre(&round, &second, &third));
    EXPECT_THAT(o.getComponents<Shape>(), ElementsAre(&round, &spinner, &second, &later, &third));

    Object& other = engine.createObject("other");
    Round& elsewhere = other.addComponent<Round>();
    EXPECT_EQ(other.getComponent<Shape>(), &elsewhere) << "each object has answers of its own";
    // The engine-wide list goes through objects in creation order and, within each, through
    // components in attachment order.
    EXPECT_THAT(engine.findAll<Round>(), ElementsAre(&round, &second, &third, &elsewhere));
    other.setActive(false);
    EXPECT_THAT(engine.findAll<Round>(), ElementsAre(&round, &second, &third));
}

TEST(ObjectTest, CloneOfAnUncopyableComponentIsLoggedAndSkipped) {
    Engine engine;
    // The unique_ptr member deletes the implicit copy constructor, so this component cannot be
    // duplicated field by field.
    struct Owns : Behaviour {
        std::unique_ptr<int> data = std::make_unique<int>(1);
    };
    Object& o = engine.createObject("o");
    o.addComponent<Owns>();
    // The clone still succeeds as an object; it just lacks the component, and an error line
    // records the loss.
    Object& copy = engine.clone(o);
    EXPECT_EQ(copy.getComponent<Owns>(), nullptr);
    EXPECT_EQ(engine.log().lines().back().level, LogLevel::Error);
}

TEST(EventTest, ListenersRunInOrderAndMayChangeTheListDuringInvoke) {
    FloatEvent progress;
    std::vector<std::string> calls;
    // Captured by reference because the first listener is registered before the second one's id
    // exists; the real id is filled in before invoke.
    ListenerId second = 0;
    progress.addListener([&](float v) {
        calls.push_back("first " + std::to_string(v).substr(0, 3));
        progress.removeListener(second);
        progress.addListener([&](float) { calls.push_back("added"); });
    });
    second = progress.addListener([&](float) { calls.push_back("second"); });
    // The second listener is removed before its turn and must not run, while the one added during
    // this call has to wait for the next invoke.
    progress.invoke(0.5f);
    EXPECT_THAT(calls, ElementsAre("first 0.5"));
    calls.clear();
    // Removing the same id again has no effect. The listener added last time now runs, and another
    // is added, leaving the first plus two added ones: three.
    progress.invoke(1.0f);
    EXPECT_THAT(calls, ElementsAre("first 1.0", "added"));
    EXPECT_EQ(progress.listenerCount(), 3u);
}

} // namespace
} // namespace engine::testing
