/*
 * Drives coroutine sequences by stepping an Engine by hand and checks in which frame each wait
 * resumes and what ends a sequence early. A behaviour starts its sequences in onStart, which runs
 * inside the first engine.step, so the tests fill in a behaviour's fields after adding it and
 * before stepping. Results come back through recorded frame numbers, a shared journal, or a
 * DestroyFlag held as a coroutine local, which turns true when the suspended coroutine is
 * destroyed.
 */
#include "recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Runs one sequence factory from onStart and records the frame of every step.
struct Runner : Behaviour {
    // Must be set before the first step; an empty function starts nothing.
    std::function<Sequence(Runner&)> body;
    std::vector<std::uint64_t> frames;
    void mark() { frames.push_back(engine().frameCount()); }
    void onStart() override {
        if (body)
            startSequence(body(*this));
    }
};

Runner& addRunner(Engine& engine, std::function<Sequence(Runner&)> body) {
    auto& runner = engine.createObject("runner").addComponent<Runner>();
    // A coroutine lambda reads its captures through the closure object, not from its own frame.
    // Keeping the closure in the component lets it outlive each suspension, and assigning it here
    // is early enough because onStart has not run yet.
    runner.body = std::move(body);
    return runner;
}

struct SecondsCase {
    float dt;
    float wait;
    // One more than the number of steps that cover the wait: 1.0 s at 0.25 s needs four steps, so
    // frame 5.
    std::uint64_t resumeFrame; // started in frame 1
};

TEST(SequenceTest, SecondsResumeInTheFirstFrameInWhichTheWholeWaitHasPassed) {
    const SecondsCase cases[] = {
        {0.25f, 1.0f, 5},         // started at 0.25, resumes at 1.25
        {0.1f, 1.0f, 11},         // ten steps of 0.1 s end a 1 s wait exactly, without float drift
        {0.1f, 0.95f, 11},        // a partial step is not enough
        {1.0f / 60.0f, 0.5f, 31}, // 30 frames of 1/60 s
        {0.5f, 0.0f, 2},          // zero waits for the next frame
        {0.5f, -1.0f, 2},         {2.0f, 0.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt << " wait " << c.wait);
        Engine engine;
        const float wait = c.wait;
        Runner& runner = addRunner(engine, [wait](Runner& r) -> Sequence {
            r.mark();
            co_await seconds(wait);
            r.mark();
        });
        // Forty steps go past the latest expected frame, 31, so a second resume or a late one
        // would show up in the recorded list as well.
        for (int i = 0; i < 40; ++i)
            engine.step(c.dt);
        EXPECT_THAT(runner.frames, ElementsAre(1u, c.resumeFrame));
    }
}

TEST(SequenceTest, NextFrameAdvancesOneFrameAndRunsAfterEveryOnFrame) {
    Engine engine;
    Journal journal;
    engine.createObject("first").addComponent<Recorder>(journal, "first");
    auto& runner = addRunner(engine, [&](Runner& r) -> Sequence {
        for (int i = 0; i < 3; ++i) {
            journal.push_back("step " + std::to_string(r.engine().frameCount()));
            co_await nextFrame();
        }
    });
    engine.createObject("last").addComponent<Recorder>(journal, "last");
    for (int i = 0; i < 4; ++i)
        engine.step(0.01f);
    // The first step runs inside startSequence, the others after both onFrame calls (physics every other
    // frame at 0.01 s).
    EXPECT_THAT(journal, ElementsAre("first.create", "last.create", "first.start", "step 1", "last.start",
                                     "first.frame", "last.frame", "first.physics", "last.physics",
                                     "first.frame", "last.frame", "step 2", "first.frame", "last.frame",
                                     "step 3", "first.physics", "last.physics", "first.frame", "last.frame"));
    // The fourth step resumes the third nextFrame; the loop condition then fails and the sequence
    // ends without another journal entry.
    EXPECT_EQ(runner.runningSequences(), 0u);
}

TEST(SequenceTest, TwoSequencesOfOneBehaviourRunIndependentlyInStartOrder) {
    Engine engine;
    Journal journal;
    struct Two : Behaviour {
        Journal* journal;
        // The name is taken by value because the coroutine frame copies its parameters; a
        // reference to the temporary string would dangle after the first suspension.
        Sequence tick(std::string name, float period, int count) {
            for (int i = 1; i <= count; ++i) {
                co_await seconds(period);
                journal->push_back(name + std::to_string(i) + "@" + std::to_string(engine().frameCount()));
            }
        }
        void onStart() override {
            startSequence(tick("slow", 0.2f, 2));
            startSequence(tick("fast", 0.1f, 3));
        }
    };
    auto& two = engine.createObject("two").addComponent<Two>();
    // onStart hands this pointer's user, tick, to the engine in the next step, so it has to be set
    // by then.
    two.journal = &journal;
    engine.step(0.1f);
    EXPECT_EQ(two.runningSequences(), 2u);
    // At 0.1 s a step, slow waits two frames each time and resumes in frames 3 and 5, while fast
    // resumes in 2, 3 and 4. Seven frames in all let both run out.
    for (int i = 0; i < 6; ++i)
        engine.step(0.1f);
    // Frame 3 resumes both; the one started first goes first.
    EXPECT_THAT(journal, ElementsAre("fast1@2", "slow1@3", "fast2@3", "fast3@4", "slow2@5"));
    EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST(SequenceTest, DestroyingTheBehaviourMidWaitUnwindsEverySequence) {
    Engine engine;
    bool secondsUnwound = false, operationUnwound = false, resumed = false;
    // Completed only after the waiter is gone, so waitOperation cannot finish by itself and its
    // flag can only come from being unwound.
    Operation<int> never;
    struct Waiter : Behaviour {
        bool* a;
        bool* b;
        bool* resumed;
        Operation<int> op;
        Sequence waitSeconds() {
            DestroyFlag flag(*a);
            co_await seconds(10.0f);
            *resumed = true;
        }
        Sequence waitOperation() {
            DestroyFlag flag(*b);
            co_await op;
            *resumed = true;
        }
        void onStart() override {
            startSequence(waitSeconds());
            startSequence(waitOperation());
        }
    };
    auto& waiter = engine.createObject("w").addComponent<Waiter>();
    waiter.a = &secondsUnwound;
    waiter.b = &operationUnwound;
    waiter.resumed = &resumed;
    waiter.op = never;
    engine.step(0.1f);
    EXPECT_EQ(engine.runningSequences(), 2u);
    engine.destroy(waiter.object());
    EXPECT_FALSE(secondsUnwound); // deferred to the safe point
    // This step carries out the destruction, which destroys both suspended coroutines and so runs
    // the destructors of their locals.
    engine.step(0.1f);
    EXPECT_TRUE(secondsUnwound);
    EXPECT_TRUE(operationUnwound);
    EXPECT_EQ(engine.runningSequences(), 0u);
    // A late completion, and then a step longer than the 10 s wait, would wake either sequence if
    // anything still held on to it.
    never.complete(1);
    engine.step(20.0f);
    EXPECT_FALSE(resumed);
}

TEST(SequenceTest, OperationResumesAfterCompletionWithItsValue) {
    Engine engine;
    Operation<std::string> request;
    Operation<> done;
    done.complete();
    std::vector<std::string> got;
    auto& runner = addRunner(engine, [&](Runner& r) -> Sequence {
        co_await done; // already complete: continues at once
        r.mark();
        got.push_back(co_await request);
        r.mark();
        got.push_back(co_await request); // completed operations do not wait again
        r.mark();
    });
    engine.step(0.1f);
    engine.step(0.1f);
    // Completing outside a step does not run the sequence here: the mark after the await reads
    // frame 3, the next step, and not 2.
    request.complete("granted");
    // The first completion wins; both awaits below still yield "granted".
    request.complete("ignored");
    EXPECT_TRUE(request.done());
    engine.step(0.1f);
    // Frame 3 appears twice because the second await of the completed request does not suspend.
    EXPECT_THAT(runner.frames, ElementsAre(1u, 3u, 3u));
    EXPECT_THAT(got, ElementsAre("granted", "granted"));
}

TEST(SequenceTest, ExceptionEndsTheSequenceAndIsLogged) {
    Engine engine;
    addRunner(engine, [](Runner&) -> Sequence {
        co_await nextFrame();
        throw std::runtime_error("review flow failed");
    });
    engine.step(0.1f);
    EXPECT_EQ(engine.runningSequences(), 1u);
    // The throw happens inside this step and does not reach the caller. It shows only as an error
    // line in the log and as one sequence fewer.
    engine.step(0.1f);
    EXPECT_EQ(engine.runningSequences(), 0u);
    EXPECT_TRUE(engine.log().contains("review flow failed", LogLevel::Error));
}

TEST(SequenceTest, ASequenceMayStopItsOwnBehavioursSequences) {
    Engine engine;
    bool unwound = false, after = false;
    struct Stopper : Behaviour {
        bool* unwound;
        bool* after;
        Sequence other() {
            DestroyFlag flag(*unwound);
            // Far longer than the 0.4 s this test runs, so the flag can only be set by the stop.
            co_await seconds(100.0f);
        }
        Sequence self() {
            co_await nextFrame();
            stopSequences(); // stops `other` and this one, which ends at its next suspension
            co_await nextFrame();
            *after = true;
        }
        void onStart() override {
            startSequence(other());
            startSequence(self());
        }
    };
    auto& s = engine.createObject("s").addComponent<Stopper>();
    s.unwound = &unwound;
    s.after = &after;
    for (int i = 0; i < 4; ++i)
        engine.step(0.1f);
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(after);
    EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST(SequenceTest, SequencesStillRunningWhenTheEngineEndsAreUnwound) {
    // Declared outside the engine's block because the flag is written while the engine is being
    // destroyed.
    bool unwound = false;
    {
        Engine engine;
        addRunner(engine, [&](Runner&) -> Sequence {
            DestroyFlag flag(unwound);
            co_await seconds(5.0f);
        });
        engine.step(0.1f);
    }
    EXPECT_TRUE(unwound);
}

} // namespace
} // namespace engine::testing
