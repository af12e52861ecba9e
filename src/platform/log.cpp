/*
 * Sends each log line to one process-wide sink, or to stderr when none is set. LogCapture installs
 * a sink that stores lines in itself and puts the earlier one back when destroyed, so nested
 * captures must end in reverse order. While a capture lives, its lines reach neither stderr nor
 * the earlier sink.
 */
#include "platform/log.hpp"

#include <cstdio>

namespace mf {

namespace {
Log::Sink& CurrentSink() {
    // Built on first use, so code that logs while other statics are being set up finds it ready.
    static Log::Sink sink;
    return sink;
}
bool& DebugEnabled() {
    static bool enabled = false;
    return enabled;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    // An installed sink receives debug lines even when they are disabled; the switch matters only
    // for stderr.
    if (level == LogLevel::Debug && !DebugEnabled() && !CurrentSink()) return;
    if (const Sink& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetDebugEnabled(bool enabled) {
    DebugEnabled() = enabled;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay where it was built.
    _previous = Log::SetSink([this](LogLevel level, const std::string& text) {
        _lines.push_back({level, text});
    });
}
LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const Line& l : _lines)
        n += l.level == level;
    return n;
}
std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const Line& l : _lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}
bool LogCapture::Contains(const std::string& fragment) const {
    for (const Line& l : _lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace mf
