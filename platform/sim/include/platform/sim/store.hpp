#pragma once

#include "engine/store.hpp"

namespace platform::sim {

/// The sim's lasting key-value storage: it lives outside any Engine, so a test simulates a restart by
/// giving the same store to a new Engine. Values written reach storage with save() (the backend saves
/// when the app closes); loseUnsaved() simulates a crash before that. Main thread only.
class SimStore : public engine::KeyValueStore {
public:
    bool hasKey(std::string_view key) const override { return m_live.hasKey(key); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override {
        return m_live.getFloat(key, fallback);
    }
    void setFloat(std::string_view key, float value) override { m_live.setFloat(key, value); }
    std::string getString(std::string_view key, std::string_view fallback = {}) const override {
        return m_live.getString(key, fallback);
    }
    void setString(std::string_view key, std::string_view value) override { m_live.setString(key, value); }
    void deleteKey(std::string_view key) override { m_live.deleteKey(key); }
    void save() override {
        m_saved = m_live;
        ++m_saves;
    }

    /// Drops every change since the last save().
    void loseUnsaved() { m_live = m_saved; }
    int saves() const { return m_saves; }
    /// The saved values.
    const engine::MemoryStore& saved() const { return m_saved; }

private:
    engine::MemoryStore m_live;
    engine::MemoryStore m_saved;
    int m_saves = 0;
};

} // namespace platform::sim
