#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Information, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine's log: information and error lines, kept for tests and handed to a sink for backends.
/// Main thread only.
class Log {
public:
    /// Called for every line as it is written; a backend prints or stores it.
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text) { write(LogLevel::Information, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// The most recent lines, oldest first; at most kKeptLines are kept.
    const std::deque<LogLine>& lines() const { return m_lines; }
    /// True if some kept line at `level` equals `text` exactly.
    bool contains(std::string_view text, LogLevel level = LogLevel::Information) const;
    void clear() { m_lines.clear(); }
    void setSink(Sink sink) { m_sink = std::move(sink); }

    static constexpr std::size_t kKeptLines = 4096;

private:
    std::deque<LogLine> m_lines;
    Sink m_sink;
};

} // namespace engine
