#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class Component;

namespace detail {

// One generation per object slot. Shared with every Ref so that a Ref outliving its engine (a static
// member across tests, say) still reads as null instead of dangling.
struct ObjectTable {
    std::vector<std::uint32_t> generations;
};

struct Handle {
    std::shared_ptr<const ObjectTable> table;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

Handle handleOf(const Object& object);
Handle handleOf(const Component& component);

} // namespace detail

/// A weak handle to an object or to one of its components: reads as null once the object has been
/// destroyed (including by a scene change) or the engine has gone. Slot index plus generation, so a
/// stale Ref never sees a later object in the same slot. Main thread only.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target == nullptr)
            return;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>)
            m_handle = detail::handleOf(*target);
        else
            m_handle = detail::handleOf(static_cast<const Component&>(*target));
        if (m_handle.table)
            m_target = target;
    }
    Ref(T& target) : Ref(&target) {}

    /// The target, or null once it has been destroyed. Do not keep the pointer past the current frame.
    T* get() const {
        if (m_target == nullptr || m_handle.table->generations[m_handle.slot] != m_handle.generation)
            return nullptr;
        return m_target;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    detail::Handle m_handle;
    T* m_target = nullptr;
};

} // namespace engine
