/*
 * Suspends a sequence by writing into its promise what it waits for: a time, the next frame or an
 * operation. Each wait also records the frame in which it began, and the promise must already have
 * its engine set.
 */
#include "engine/sequence.hpp"

#include "engine/engine.hpp"

#include <cmath>

namespace engine {

void SecondsWait::await_suspend(Sequence::Handle handle) const {
    auto& promise = handle.promise();
    const Engine& engine = *promise.engine;
    // Clears what an earlier wait left behind, such as a held operation.
    promise.wait = {};
    promise.wait.kind = detail::WaitKind::Seconds;
    promise.wait.frame = engine.m_frame;
    // Whole microseconds, like the clock, so that ten steps of 0.1 s end a wait of 1 s exactly.
    const auto micros = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
    // Waiting 0.25 s adds 250000 to the engine's clock.
    promise.wait.untilMicros = engine.m_micros + micros;
}

void NextFrameWait::await_suspend(Sequence::Handle handle) const {
    auto& promise = handle.promise();
    promise.wait = {};
    promise.wait.kind = detail::WaitKind::NextFrame;
    promise.wait.frame = promise.engine->m_frame;
}

namespace detail {

void waitForOperation(Sequence::Handle handle, std::shared_ptr<const OperationStateBase> state) {
    auto& promise = handle.promise();
    promise.wait = {};
    promise.wait.kind = WaitKind::Operation;
    promise.wait.frame = promise.engine->m_frame;
    // Shared ownership keeps the state alive while the sequence waits.
    promise.wait.operation = std::move(state);
}

} // namespace detail

} // namespace engine
