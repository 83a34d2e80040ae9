#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

/// Identifies one listener of an Event, for removal.
using ListenerId = std::uint32_t;

/// Listeners called in the order they were added. Listeners added while the event is being invoked
/// are first called on the next invocation; listeners removed during it are not called again.
/// Main thread only.
template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId addListener(Listener listener) {
        m_listeners.push_back({++m_lastId, std::move(listener)});
        return m_lastId;
    }
    void removeListener(ListenerId id) {
        for (auto& entry : m_listeners)
            if (entry.id == id)
                entry.id = 0;
        m_dirty = true;
        if (m_depth == 0)
            compact();
    }
    void removeAllListeners() {
        for (auto& entry : m_listeners)
            entry.id = 0;
        m_dirty = true;
        if (m_depth == 0)
            compact();
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& entry : m_listeners)
            n += entry.id != 0;
        return n;
    }

    void invoke(Args... args) {
        ++m_depth;
        const std::size_t count = m_listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A deque keeps this entry in place while the listener adds others.
            if (m_listeners[i].id != 0)
                m_listeners[i].call(args...);
        }
        if (--m_depth == 0 && m_dirty)
            compact();
    }

private:
    struct Entry {
        ListenerId id;
        Listener call;
    };
    void compact() {
        std::erase_if(m_listeners, [](const Entry& e) { return e.id == 0; });
        m_dirty = false;
    }

    std::deque<Entry> m_listeners;
    ListenerId m_lastId = 0;
    int m_depth = 0;
    bool m_dirty = false;
};

/// An event with one float argument, such as a dwell progress from 0 to 1.
using FloatEvent = Event<float>;

} // namespace engine
