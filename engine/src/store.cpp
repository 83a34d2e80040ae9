/*
 * Keeps floats and strings in memory under text keys. One key holds one value of one type, so
 * writing the other type replaces it, and reading it as the wrong type gives the fallback.
 */
#include "engine/store.hpp"

namespace engine {

// True for a value of either type, so a getter may still return its fallback.
bool MemoryStore::hasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

float MemoryStore::getFloat(std::string_view key, float fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

void MemoryStore::setFloat(std::string_view key, float value) {
    m_values.insert_or_assign(std::string(key), value);
}

std::string MemoryStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    m_values.insert_or_assign(std::string(key), std::string(value));
}

// An unknown key is left without effect.
void MemoryStore::deleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it != m_values.end())
        m_values.erase(it);
}

} // namespace engine
