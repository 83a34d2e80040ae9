#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The persistent key-value store behind the preferences. A value read with the other type than it
/// was written reads as the default. Main thread only.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    /// Writes pending changes to lasting storage; a no-op for stores without one.
    virtual void save() {}
};

/// A store that lives in memory only: the engine's default and the tests' store.
class MemoryStore : public KeyValueStore {
public:
    bool hasKey(std::string_view key) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    void setFloat(std::string_view key, float value) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;

    using Value = std::variant<float, std::string>;
    const std::map<std::string, Value, std::less<>>& values() const { return m_values; }

private:
    std::map<std::string, Value, std::less<>> m_values;
};

} // namespace engine
