/*
 * Tests clip playback, animator transitions and audio sources by stepping an Engine by hand and
 * reading the state between steps. Time passes only through step(), so each expected value follows
 * from the sum of the steps taken. The clip tests share a fixture with two clips, while the
 * animator and audio tests each build their own engine.
 */
#include "engine/animation.hpp"
#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// A layout whose x position follows the clip time, as a screen slides between two panels.
class Slide : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the engine must come before the
    // layout made from it, and the layout before its animation.
    Engine engine;
    Object& layout = engine.createObject("layout");
    Animation& anim = layout.addComponent<Animation>();

    void SetUp() override {
        anim.addClip({.name = "SelectSubs", .length = 1.0f, .sample = [](Object& o, float t) {
                          o.transform().setLocalPosition({t, 0, 0});
                      }});
        // This clip has no sample function, so playing it leaves x alone.
        anim.addClip({.name = "Other", .length = 2.0f, .sample = {}});
        anim.defaultClip = "SelectSubs";
    }
    float x() const { return layout.transform().localPosition().x; }
    // A quarter of a second is exact in binary, so four steps add up to exactly the 1 s length of
    // SelectSubs.
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step(0.25f);
    }
};

TEST_F(Slide, DefaultClipPlaysForwardsOnceAndEndsOnItsLastPose) {
    anim.state("SelectSubs")->speed = 1.0f;
    ASSERT_TRUE(anim.play());
    run(2);
    EXPECT_FLOAT_EQ(x(), 0.5f);
    EXPECT_TRUE(anim.isPlaying());
    // Five steps make 1.25 s, past the clip's end, yet x must stop at 1.
    run(3);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(anim.state("SelectSubs")->time, 0.0f); // rewound for the next play
}

TEST_F(Slide, BackwardsFromTheEndReturnsToTheStart) {
    anim.play();
    run(4);
    AnimationState* state = anim.state("SelectSubs");
    state->speed = -1.0f;
    // A backwards play counts down from the time set here, so it starts at the length, 1, and one
    // step brings it to 0.75.
    state->time = state->length();
    ASSERT_TRUE(anim.play("SelectSubs"));
    EXPECT_FLOAT_EQ(x(), 1.0f);
    run(1);
    EXPECT_FLOAT_EQ(x(), 0.75f);
    // Four more steps would reach -0.25; the pose must stop at 0 and the clip end there.
    run(4);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(Slide, PlayByNameStopsTheOtherClipsAndUnknownNamesAreRefused) {
    anim.play("Other");
    anim.play("SelectSubs");
    EXPECT_FALSE(anim.state("Other")->playing);
    EXPECT_FALSE(anim.play("Missing"));
    EXPECT_EQ(anim.state("Missing"), nullptr);
    // A refused name must not disturb the clip that is already playing.
    EXPECT_TRUE(anim.state("SelectSubs")->playing);
    // An inactive object's animation does not advance.
    layout.setActive(false);
    // On an active object these two steps would have brought x to 0.5.
    run(2);
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST(AnimatorTest, BoolTransitionTellsTheLeftStatesBehaviours) {
    struct ClearWhenFinished : StateBehaviour {
        std::string parameter;
        std::vector<std::string> exits;
        void onStateExit(Animator& animator, std::string_view state) override {
            exits.emplace_back(state);
            animator.setBool(parameter, false);
        }
    };
    Engine engine;
    auto& animator = engine.createObject("a").addComponent<Animator>();
    auto clear = std::make_shared<ClearWhenFinished>();
    clear->parameter = "pop";
    animator.addState({.name = "Idle"});
    // Pop needs no transition to leave: after its 0.5 s it goes on to Idle by itself.
    animator.addState({.name = "Pop", .length = 0.5f, .next = "Idle", .behaviours = {clear}});
    animator.addTransition({.from = "Idle", .to = "Pop", .parameter = "pop", .value = true});
    animator.setFloat("progress", 0.5f);
    EXPECT_FLOAT_EQ(animator.getFloat("progress"), 0.5f);
    // A parameter that was never set reads as zero.
    EXPECT_FLOAT_EQ(animator.getFloat("unknown"), 0.0f);
    EXPECT_EQ(animator.currentState(), "Idle");

    animator.setBool("pop", true);
    engine.step(0.1f);
    EXPECT_EQ(animator.currentState(), "Pop");
    // At most 0.35 s of Pop's 0.5 s have passed here, so no exit may be recorded yet.
    engine.step(0.25f);
    EXPECT_TRUE(clear->exits.empty());
    // Pop has now had at least 0.55 s, whether or not the step that entered it counts.
    engine.step(0.3f);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_THAT(clear->exits, ElementsAre("Pop"));
    EXPECT_FALSE(animator.getBool("pop")); // cleared, so it does not pop again
    engine.step(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST(AudioTest, PlayRestartsTheClipAndEndsAtItsLength) {
    Engine engine;
    auto& source = engine.createObject("s").addComponent<AudioSource>();
    source.play();
    EXPECT_FALSE(source.isPlaying()); // no clip, nothing plays
    source.clip = std::make_shared<AudioClip>(AudioClip{"pop", 0.5f});
    source.play();
    engine.step(0.3f);
    EXPECT_FLOAT_EQ(source.time(), 0.3f);
    // Playing again while the clip runs must take the time from 0.3 back to 0.
    source.play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    // The call made without a clip is not counted, so three calls to play() give 2.
    EXPECT_EQ(source.playCount(), 2u);
    // One step of 0.3 s stays short of the 0.5 s clip; the second takes it past the end.
    engine.step(0.3f);
    engine.step(0.3f);
    EXPECT_FALSE(source.isPlaying());
    // The first active source, as a screen finds one to start.
    source.object().setActive(false);
    EXPECT_EQ(engine.findFirst<AudioSource>(), nullptr);
}

} // namespace
} // namespace engine::testing
