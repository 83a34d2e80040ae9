#pragma once

#include "engine/coroutine.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

class Engine;

namespace detail {

struct OperationStateBase {
    bool done = false;
};

enum class WaitKind { Running, Seconds, NextFrame, Operation };

struct SequenceWait {
    WaitKind kind = WaitKind::Running;
    std::uint64_t frame = 0; // the frame in which the wait began; no wait ends in that frame
    std::int64_t untilMicros = 0;
    std::shared_ptr<const OperationStateBase> operation;
};

} // namespace detail

/// A timed sequence: a coroutine returning Sequence, started with Behaviour::startSequence and owned
/// by that behaviour. Its first step runs inside startSequence; later steps run in the sequences phase
/// of the frame in which its wait is over. It ends when it returns or when its behaviour is destroyed
/// (its frame and locals are destroyed then, mid-wait included). An exception escaping it is logged at
/// error level and ends it. Main thread only.
///
///     Sequence countdown() { for (int i = 3; i > 0; --i) co_await seconds(1.0f); }
///     startSequence(countdown());
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        Engine* engine = nullptr;
        detail::SequenceWait wait;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    /// Hands the coroutine over; the caller destroys it.
    Handle release() { return std::exchange(m_handle, {}); }

private:
    explicit Sequence(Handle handle) : m_handle(handle) {}
    void reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Awaitable: `s` seconds of the engine clock from now; resumes in the first frame in which the whole
/// wait has passed (at the earliest the next frame, also for zero or negative `s`).
struct SecondsWait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};
inline SecondsWait seconds(float s) {
    return {s};
}

/// Awaitable: resumes in the next frame, after that frame's onFrame calls.
struct NextFrameWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};
inline NextFrameWait nextFrame() {
    return {};
}

namespace detail {
void waitForOperation(Sequence::Handle handle, std::shared_ptr<const OperationStateBase> state);

template <class T> struct OperationState : OperationStateBase { std::optional<T> value; };
template <> struct OperationState<void> : OperationStateBase {};
} // namespace detail

/// An asynchronous operation (a platform request) that completes once, on the main thread, with a
/// value of type T (or none for void). Copies share one state. A sequence awaiting it resumes in the
/// first sequences phase after completion; awaiting a completed operation continues at once.
template <class T = void> class Operation {
public:
    Operation() : m_state(std::make_shared<detail::OperationState<T>>()) {}

    bool done() const { return m_state->done; }
    /// Completes the operation; later calls are ignored.
    template <class U = T>
    requires(!std::is_void_v<U>) void complete(U value) {
        if (m_state->done)
            return;
        m_state->value = std::move(value);
        m_state->done = true;
    }
    template <class U = T>
    requires std::is_void_v<U>
    void complete() { m_state->done = true; }
    /// The value; only once done.
    template <class U = T>
    requires(!std::is_void_v<U>) const U& result() const { return *m_state->value; }

    struct Awaiter {
        std::shared_ptr<detail::OperationState<T>> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(Sequence::Handle handle) const { detail::waitForOperation(handle, state); }
        T await_resume() const {
            if constexpr (!std::is_void_v<T>)
                return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    std::shared_ptr<detail::OperationState<T>> m_state;
};

} // namespace engine
