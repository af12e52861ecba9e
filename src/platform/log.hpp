#pragma once
// The game's log. Lines go to stderr unless a sink is installed (tests capture them that way).

#include <functional>
#include <string>
#include <vector>

namespace mf {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Debug(const std::string& line) { Write(LogLevel::Debug, line); }
    static void Info(const std::string& line) { Write(LogLevel::Info, line); }
    static void Warning(const std::string& line) { Write(LogLevel::Warning, line); }
    static void Error(const std::string& line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, const std::string& line);

    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    // Debug lines are dropped unless enabled (the game's own debug lines are few but chatty in a loop).
    static void SetDebugEnabled(bool enabled);
};

// Captures log lines for the life of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return _lines; }
    int Count(LogLevel level) const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(const std::string& fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Log::Sink _previous;
};

}  // namespace mf
