/*
 * Keeps the latest log lines, dropping the oldest once there are more than kKeptLines, and passes
 * each new line to the sink if set.
 */
#include "engine/log.hpp"

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    m_lines.push_back({level, std::string(text)});
    if (m_lines.size() > kKeptLines)
        m_lines.pop_front();
    if (m_sink)
        m_sink(m_lines.back());
}

bool Log::contains(std::string_view text, LogLevel level) const {
    for (const auto& line : m_lines)
        if (line.level == level && line.text == text)
            return true;
    return false;
}

} // namespace engine
